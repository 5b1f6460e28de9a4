/*
 * Checks how volumes, mutes and named sounds travel from SoundManager to the mixer's decibel
 * parameters and on to the mixed output. A setter stores the volume in the preferences and moves
 * the matching mixer parameter. A forced mute zeroes the three volumes but remembers the earlier
 * ones, and that memory lives in the data folder, so a later run can still restore them. The
 * manager comes with the main menu, so tests step once after adding a client before they ask for
 * it.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiQuery.h"
#include "game/services/ButtonClickSound.h"
#include "game/services/SoundBase.h"
#include "game/services/SoundManager.h"
#include "game/ui/GameManager.h"
#include "game/ui/GlobalMenu.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;
using Name = SoundManager::SoundName;

engine::AudioMixer& Mixer(HarnessClient& c) {
    return engine::AudioSystem::Of(c.App()).Mixer();
}
float Db(HarnessClient& c, const char* parameter) {
    // The fallback lies far below the -80 expected for a zero volume, so a missing parameter fails
    // the comparison instead of passing for a real level such as 0 dB.
    return Mixer(c).GetFloat(parameter).value_or(-999);
}

engine::AudioSource* SourceOf(HarnessClient& c, const std::string& sound) {
    // Sound objects are found by name, "Sound " plus the sound's own name. The result is null when
    // either the object or its audio source is missing.
    engine::GameObject* o = c.App().Find("Sound " + sound);
    return o ? o->GetComponent<engine::AudioSource>() : nullptr;
}

struct Volumes {
    float master, sound, anim;
};
Volumes Stored(SoundManager& s) {
    // Copies the three numbers, so the snapshot keeps its values when the manager is muted
    // afterwards.
    return {s.MasterVolume(), s.SoundVolume(), s.AnimSoundVolume()};
}
void ExpectVolumes(SoundManager& s, Volumes v) {
    EXPECT_FLOAT_EQ(s.MasterVolume(), v.master);
    EXPECT_FLOAT_EQ(s.SoundVolume(), v.sound);
    EXPECT_FLOAT_EQ(s.AnimSoundVolume(), v.anim);
}

TEST(SoundManager, FirstRunAppliesStoredDefaultsAsDecibels) {
    GameHarness h;
    auto& c = h.AddClient("a");
    h.Step();
    SoundManager* sounds = SoundManager::Instance(c.App());
    ASSERT_NE(sounds, nullptr) << "the main menu holds the sound manager";
    EXPECT_FLOAT_EQ(sounds->MasterVolume(), 1);
    EXPECT_FLOAT_EQ(sounds->AnimSoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(Db(c, "masterVolume"), 20);
    // The stored default of 0.5 gives 100 * 0.5 - 80 = -30 dB, on the same straight line as the
    // cases below.
    EXPECT_FLOAT_EQ(Db(c, "animSoundVolume"), -30);

    struct Case {
        float volume;
        float db;
    };
    // The three points lie on 100 * volume - 80: 0 gives -80, 0.8 gives 0 and 1 gives 20. Full
    // volume is therefore a boost of 20 dB, and the unchanged level sits at 0.8.
    for (const Case& k : {Case{0, -80}, Case{0.8f, 0}, Case{1, 20}}) {
        SCOPED_TRACE(k.volume);
        sounds->SetMasterVolume(k.volume);
        // The fallback of -1 is no volume used here, so a missing preference fails even in the
        // case where 0 is expected.
        EXPECT_FLOAT_EQ(c.App().Prefs().GetFloat("MasterVolume", -1), k.volume);
        EXPECT_NEAR(Db(c, "masterVolume"), k.db, 1e-4f);
    }
    EXPECT_EQ(c.App().FindObjectsOfType<SoundManager>().size(), 1u);
}

TEST(SoundManager, ForceMuteTwiceThenUnmuteOnceRestoresTheFirstVolumes) {
    GameHarness h;
    auto& c = h.AddClient("a");
    h.Step();
    SoundManager& sounds = *SoundManager::Instance(c.App());
    // Three different volumes, none of them a default checked above, so restoring defaults or
    // swapping two channels would show.
    sounds.SetMasterVolume(0.9f);
    sounds.SetSoundVolume(0.7f);
    sounds.SetAnimSoundVolume(0.3f);
    const Volumes before = Stored(sounds);

    SoundManager::ForceMuteAll(c.App());
    EXPECT_TRUE(SoundManager::IsSoundMuted(c.App()));
    ExpectVolumes(sounds, {0, 0, 0});
    EXPECT_FLOAT_EQ(Db(c, "soundVolume"), -80);
    SoundManager::ForceMuteAll(c.App());  // must not save the zeros as the volumes to restore
    SoundManager::ForceUnMuteAll(c.App());
    EXPECT_FALSE(SoundManager::IsSoundMuted(c.App()));
    ExpectVolumes(sounds, before);
    // The restored 0.7 must reach the mixer as well as the stored value: 100 * 0.7 - 80 = -10.
    EXPECT_NEAR(Db(c, "soundVolume"), -10, 1e-4f);
    // Unmuting when nothing is muted must leave the volumes as they are.
    SoundManager::ForceUnMuteAll(c.App());
    ExpectVolumes(sounds, before);
}

TEST(SoundManager, MuteLeftByAPortalTripIsUndoneByTheNextLocationAndTheNextRun) {
    GameHarness h;
    auto& c = h.AddClient("a");
    ASSERT_TRUE(h.ConnectAll());
    ASSERT_TRUE(h.EnterLocation(c, 1));
    h.Step(2);
    GameManager::Instance(c.App())->ShowPortalEffect();
    EXPECT_TRUE(SoundManager::IsSoundMuted(c.App())) << "the travel effect mutes";
    EXPECT_FLOAT_EQ(Db(c, "masterVolume"), -80);
    ASSERT_TRUE(h.EnterLocation(c, 2));
    h.Step(2);
    EXPECT_FALSE(SoundManager::IsSoundMuted(c.App())) << "the next location unmutes";
    EXPECT_FLOAT_EQ(Db(c, "masterVolume"), 20);

    SoundManager::ForceMuteAll(c.App());
    // Copied before the client is removed, because the next client needs the folder once c is
    // gone.
    const auto dir = c.dataDir;
    h.RemoveClient(c);
    testing::ClientSetup same;
    same.dataDir = dir;
    auto& again = h.AddClient("again", same);
    h.Step();
    // The new run begins muted. Not just the mute but also the volume to go back to was stored, so
    // one unmute here brings back the master volume of 1 that the removed client had.
    EXPECT_TRUE(SoundManager::IsSoundMuted(again.App())) << "the stored mute outlives the run";
    SoundManager::ForceUnMuteAll(again.App());
    EXPECT_FLOAT_EQ(SoundManager::Instance(again.App())->MasterVolume(), 1);
}

TEST(SoundManager, NamedSoundRestartsFromTheStartAndUnknownOnesPlayNothing) {
    GameHarness h;
    auto& c = h.AddClient("a");
    h.Step();
    SoundManager& sounds = *SoundManager::Instance(c.App());
    engine::AudioSource* portal = SourceOf(c, "OpenPortal");
    ASSERT_NE(portal, nullptr);
    sounds.PlaySound(Name::OpenPortal);
    // At 60 steps a second, 20 steps are about 0.33 s, just past the 0.3 s checked below, so the
    // later return to 0 is a real change.
    h.Step(20);
    ASSERT_TRUE(portal->IsPlaying());
    EXPECT_GT(portal->PlaybackTime(), 0.3f);
    sounds.PlaySound(Name::OpenPortal);
    // Read with no step in between, so the position must be exactly 0.
    EXPECT_FLOAT_EQ(portal->PlaybackTime(), 0) << "asked again: from the beginning, not a second copy";
    sounds.StopSound(Name::OpenPortal);
    EXPECT_FALSE(portal->IsPlaying());

    sounds.PlaySound(Name::None);
    h.Step();
    // The portal sound was stopped above, so a source found playing here would have been started
    // by None.
    for (auto* source : c.App().FindObjectsOfType<SoundBase>()) {
        EXPECT_FALSE(source->audioSource->IsPlaying()) << "no source carries None";
    }
}

TEST(SoundManager, ClickSoundOnlyWithAManager) {
    GameHarness h;
    auto& c = h.AddClient("a");
    h.Step();
    auto& control = c.App().CreateObject("Control");
    control.AddComponent<engine::Button>();
    control.AddComponent<ButtonClickSound>();
    auto& button = *control.GetComponent<engine::Button>();
    button.onClick.RemoveAllListeners();  // the click sound is not one of the button's listeners
    ASSERT_TRUE(button.Click());
    EXPECT_TRUE(SourceOf(c, "Click")->IsPlaying());

    testing::ClientSetup bare;
    // Without the main menu this client gets no SoundManager. The click must still succeed, and
    // the step lets the mixer run before its peak is read.
    bare.startMainMenu = false;
    auto& lone = h.AddClient("no manager", bare);
    auto& quiet = lone.App().CreateObject("Control");
    quiet.AddComponent<engine::Button>();
    quiet.AddComponent<ButtonClickSound>();
    EXPECT_TRUE(quiet.GetComponent<engine::Button>()->Click());
    h.Step();
    EXPECT_EQ(Mixer(lone).LastPeak(), 0.0f);
}

TEST(SettingsPanel, VolumeSlidersChangeWhatIsMixed) {
    GameHarness h;
    auto& c = h.AddClient("a");
    h.Step();
    SoundManager& sounds = *SoundManager::Instance(c.App());
    GlobalMenu::Instance(c.App())->ShowPanelOnTop("Settings");
    auto* master = engine::FindWidget<engine::Slider>(c.App(), "Global menu/Settings/MasterVolumeSlider");
    auto* anim = engine::FindWidget<engine::Slider>(c.App(), "Global menu/Settings/AnimSoundSlider");
    ASSERT_TRUE(master && anim);
    EXPECT_FLOAT_EQ(master->Value(), 1);
    EXPECT_FLOAT_EQ(anim->Value(), 0.5f);

    engine::AudioSource* music = c.App().Find("Menu music")->GetComponent<engine::AudioSource>();
    ASSERT_TRUE(music->IsPlaying()) << "the main menu's music loops";
    // Lets the music play before its level is measured; the later reading is compared with this
    // one instead of with a fixed number.
    h.Step(30);
    const float full = Mixer(c).LastRms();
    EXPECT_GT(full, 0.01f);
    ASSERT_TRUE(master->DragTo(0.8f));
    h.Step();
    EXPECT_FLOAT_EQ(sounds.MasterVolume(), 0.8f);
    // Going from 1 to 0.8 moves the mixer from 20 dB to 0 dB. A drop of 20 dB is an amplitude
    // factor of 10^(-20/20) = 0.1; the tolerance leaves room for the music differing between the
    // two moments.
    EXPECT_NEAR(Mixer(c).LastRms() / full, 0.1f, 0.03f) << "-20 dB at 0.8";
    ASSERT_TRUE(master->DragTo(0));
    h.Step();
    // A gain of -80 dB alone would still let through a factor of 0.0001, so an exact zero requires
    // the bottom of the slider to count as silence.
    EXPECT_EQ(Mixer(c).LastPeak(), 0.0f);
    ASSERT_TRUE(anim->DragTo(0.9f));
    EXPECT_FLOAT_EQ(sounds.AnimSoundVolume(), 0.9f);
    EXPECT_NEAR(Db(c, "animSoundVolume"), 10, 1e-4f);
}

}  // namespace
}  // namespace game
