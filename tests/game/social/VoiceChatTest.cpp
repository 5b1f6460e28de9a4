/*
 * Follows voice chat from the held button to the listener's mixer, with clients joined through the
 * in-process harness. A generated tone stands in for the microphone where sound matters, and
 * counters on the recorder, the speaker and the voice service show how far the frames get.
 * Listener tests first wait until the listener has linked a speaker to the talker's avatar,
 * because the speaker is null until then. Muting goes through GameManager and is judged by its
 * effect on that speaker.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputState.h"
#include "game/core/PlayerData.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "game/services/SoundManager.h"
#include "game/social/LocalCanvas.h"
#include "game/social/SpeakerManager.h"
#include "game/social/SpeakerOverseer.h"
#include "game/ui/GameManager.h"
#include "harness/ClientQueries.h"
#include "harness/GameHarness.h"
#include "platform/voice/MicrophoneChoice.h"
#include "platform/voice/VoiceService.h"
#include "platform/voice/VoiceSpeaker.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

constexpr int Location = 1;
constexpr float Frame = 1.0f / 60.0f;

// Dereferences the result of Find, so the client must already have a voice service.
platform::VoiceService& Voice(HarnessClient& c) {
    return *platform::VoiceService::Find(c.App());
}

void SpeakTone(HarnessClient& c, float hz) {
    platform::MicrophoneChoice tone;
    tone.kind = platform::MicrophoneChoice::Kind::Tone;
    tone.toneHz = hz;
    Voice(c).Recorder().SetMicrophone(platform::MakeMicrophoneFactory(tone, c.App().GetLog(), false));
    // Recording is already running by now, so it is restarted to take up the new source.
    Voice(c).Recorder().RestartRecording();
}

// The speaker on `on`'s copy of `of`'s avatar.
platform::VoiceSpeaker* SpeakerOf(HarnessClient& on, HarnessClient& of) {
    return Voice(on).SpeakerOf(Actor(of));
}

// The state lasts until the opposite call; stepping frames does not release the button.
void Hold(HarnessClient& c, bool held) {
    engine::InputState::Of(c.App()).SetButton("Voice", held);
}

struct Room {
    GameHarness h;
    HarnessClient& Add(const std::string& name) {
        auto& c = h.AddClient(name);
        PlayerData::Of(c.App()).SetPlayerName(name);
        EXPECT_TRUE(h.ConnectAll());
        EXPECT_TRUE(h.EnterLocation(c, Location)) << name << " should be in the location";
        h.Step(30);
        return c;
    }
};

TEST(PushToTalk, HoldingVoiceTwentySecondsTransmitsFifteenAndTheIconStaysUntilRelease) {
    Room room;
    auto& ann = room.Add("Ann");
    auto& recorder = Voice(ann).Recorder();
    ASSERT_TRUE(recorder.IsRecording()) << "the overlay menu starts recording";
    const auto sentBefore = recorder.FramesSent();
    Hold(ann, true);
    // 1200 frames of 1/60 second, which is 20 seconds of game time and 5 more than may be sent.
    room.h.Step(20 * 60, Frame);
    const auto sent = recorder.FramesSent() - sentBefore;
    // 15 / 0.02 is 750 frames; the tolerance of 2 allows for a frame cut at either end.
    EXPECT_NEAR(static_cast<double>(sent), 15.0 / 0.02, 2) << "20 ms frames for the first 15 seconds only";
    EXPECT_FALSE(recorder.TransmitEnabled());
    EXPECT_FALSE(GameManager::Instance(ann.App())->Voice().IsTransmitting());
    // Ann is alone in the location, so whichever avatar is found is hers.
    auto* avatar = ann.App().FindObjectOfType<PlayerManager>();
    ASSERT_TRUE(avatar && avatar->WorldCanvas());
    EXPECT_TRUE(avatar->WorldCanvas()->MineVoiceIcon()->ActiveSelf()) << "the icon follows the button";

    Hold(ann, false);
    // The release has to be seen by a frame of its own; otherwise the next Hold would look like
    // the same press going on.
    room.h.Step(2);
    EXPECT_FALSE(avatar->WorldCanvas()->MineVoiceIcon()->ActiveSelf());
    Hold(ann, true);
    room.h.Step(60, Frame);
    EXPECT_TRUE(recorder.TransmitEnabled()) << "a new press starts a new period at once";
    // One second of the new period has passed: 15 - 60/60 = 14. The tolerance of 0.05 is three
    // frames.
    EXPECT_NEAR(GameManager::Instance(ann.App())->Voice().TimeLeft(), 14.0f, 0.05f);
}

TEST(PushToTalk, PermissionIsAskedAtEveryPressAndTransmitGoesOnAllTheSame) {
    Room room;
    auto& ann = room.Add("Ann");
    ann.device->microphonePermission = false;
    for (int press = 1; press <= 2; ++press) {
        Hold(ann, true);
        room.h.Step(3);
        // Grows by one per press although the button is held for three frames, so the request
        // belongs to the press and not to the frame.
        EXPECT_EQ(ann.device->permissionRequests, press);
        EXPECT_TRUE(Voice(ann).Recorder().TransmitEnabled());
        Hold(ann, false);
        room.h.Step(3);
    }
}

TEST(VoiceChat, MutedTalkerIsStoppedWithinAFrameAndRestartedOnUnmute) {
    Room room;
    auto& ann = room.Add("Ann");
    auto& bob = room.Add("Bob");
    ASSERT_TRUE(room.h.StepUntil([&] { return SpeakerOf(bob, ann) != nullptr; }))
        << "Bob links Ann's speaker";
    SpeakTone(ann, 440);
    Hold(ann, true);
    platform::VoiceSpeaker& speaker = *SpeakerOf(bob, ann);
    // Wait for real playback first, or the silence checked after muting would prove nothing.
    ASSERT_TRUE(room.h.StepUntil([&] { return speaker.FramesDecoded() > 10; })) << "Bob hears Ann";
    EXPECT_TRUE(speaker.IsPlaying());

    GameManager& bobsMenu = *GameManager::Instance(bob.App());
    int banned = 0;
    auto counting = bobsMenu.PlayerBannedEvent.Subscribe([&](int) { ++banned; });
    bobsMenu.BanPlayer(Actor(ann));
    bobsMenu.BanPlayer(Actor(ann));
    EXPECT_EQ(banned, 1) << "muting twice is one mute";
    EXPECT_FALSE(speaker.IsPlaying()) << "stopped at once";
    // Ann keeps holding the button throughout, so her packets go on arriving. This count must
    // stand still while the count of dropped packets grows, which shows that they are discarded
    // before decoding.
    const auto decoded = speaker.FramesDecoded();
    room.h.Step(60);
    EXPECT_FALSE(speaker.IsPlaying()) << "later speech stays silent";
    EXPECT_EQ(speaker.FramesDecoded(), decoded) << "a muted talker is not even decoded";
    EXPECT_GT(Voice(bob).PacketsDroppedMuted(), 40u);

    // A start of playback by the voice service is undone at the next frame.
    speaker.StartPlayback();
    room.h.Step(1);
    EXPECT_FALSE(speaker.IsPlaying());

    int unbanned = 0;
    auto countingUnban = bobsMenu.PlayerUnbannedEvent.Subscribe([&](int) { ++unbanned; });
    // Bob himself was never muted, so this covers the call that has nothing to undo.
    bobsMenu.UnbanPlayer(Actor(bob));
    EXPECT_EQ(unbanned, 0) << "unmuting someone not muted raises nothing";
    bobsMenu.UnbanPlayer(Actor(ann));
    EXPECT_EQ(unbanned, 1);
    EXPECT_TRUE(speaker.IsPlaying()) << "restarted at once";
    // Counted from the value saved at the mute, so the ten frames are new speech. The extra step
    // afterwards shows that the per-frame stop no longer applies to her.
    ASSERT_TRUE(room.h.StepUntil([&] { return speaker.FramesDecoded() > decoded + 10; }));
    room.h.Step(1);
    EXPECT_TRUE(speaker.IsPlaying());
}

TEST(VoiceChat, VoicePlaysThroughTheMasterVolume) {
    Room room;
    auto& ann = room.Add("Ann");
    auto& bob = room.Add("Bob");
    ASSERT_TRUE(room.h.StepUntil([&] { return SpeakerOf(bob, ann) != nullptr; }));
    SpeakTone(ann, 440);
    Hold(ann, true);
    ASSERT_TRUE(room.h.StepUntil([&] { return SpeakerOf(bob, ann)->FramesDecoded() > 20; }));
    auto& audio = engine::AudioSystem::Of(bob.App());
    // The mean over 30 frames evens out the differences between single mixer blocks.
    auto level = [&] {
        float sum = 0;
        for (int i = 0; i < 30; ++i) {
            room.h.Step(1);
            sum += audio.Mixer().LastRms();
        }
        return sum / 30;
    };
    const float loud = level();
    EXPECT_GT(loud, 0.001f) << "Ann's voice is mixed on Bob's side";
    SoundManager::Instance(bob.App())->SetMasterVolume(0.4f);
    const float quiet = level();
    // 40 dB is a factor of 100 in amplitude, so about 0.01 of the loud level is expected and 0.05
    // leaves a margin. The check above zero tells a low volume from a mute.
    EXPECT_LT(quiet, loud * 0.05f) << "0.4 is 40 dB under full volume";
    EXPECT_GT(quiet, 0.0f);
}

TEST(SpeakerManager, ListsWhomEachSpeakerPlays) {
    Room room;
    auto& ann = room.Add("Ann");
    auto& bob = room.Add("Bob");
    ASSERT_TRUE(room.h.StepUntil([&] { return SpeakerOf(bob, ann) != nullptr; }));
    SpeakerManager& manager = *SpeakerManager::Instance(bob.App());
    manager.UpdateSpeakersInfo();
    ASSERT_EQ(manager.SpeakersInfo().size(), 1u);
    // The entry joins the link state, the player's name and the actor number with underscores.
    EXPECT_EQ(manager.SpeakersInfo()[0], "Mouth___Link: True__Ann__" + std::to_string(Actor(ann)));

    platform::VoiceSpeaker& speaker = *SpeakerOf(bob, ann);
    Voice(bob).UnlinkSpeaker(speaker);
    manager.UpdateSpeakersInfo();
    // An unlinked speaker stays in the list; only its link state changes, and a placeholder name
    // and number replace the player's.
    EXPECT_EQ(manager.SpeakersInfo()[0], "Mouth___Link: False__NoName__-666");
}

}  // namespace
}  // namespace game
