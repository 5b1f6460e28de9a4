/*
 * Keeps the volume settings in the preferences and mirrors them to the mixer, with one manager
 * registered as the shared instance. Each volume setter goes through StoreVolume, so the stored
 * value and the mixer parameter change together. Force mute works through the same setters: it
 * copies the current volumes to separate keys, stores zeros and leaves a flag that unmuting
 * checks. Since flag and copies are in the preferences, a mute can be undone by a later manager.
 */
#include "game/services/SoundManager.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Property.h"

namespace game {

namespace {
constexpr const char* MasterVolumeKey = "MasterVolume";
constexpr const char* SoundVolumeKey = "SoundVolume";
constexpr const char* AnimSoundVolumeKey = "AnimSoundVolume";
constexpr const char* ForceMutedSoundKey = "ForceMutedSound";
constexpr const char* PreMutedSoundVolumeKey = "PreMutedSoundVolume";
constexpr const char* PreMutedAnimSoundVolumeKey = "PreMutedAnimSoundVolume";
// Holds the master volume, despite the key's name: ForceMuteAll writes it from MasterVolume and
// PreMutedMasterVolume reads it back.
constexpr const char* PreMutedMusicVolumeKey = "PreMutedMusicVolume";

void StoreFloat(engine::Application& app, const char* key, float value) {
    app.Prefs().SetFloat(key, value);
    app.Prefs().Save();
}
}  // namespace

SoundManager* SoundManager::Instance(engine::Application& app) {
    return app.Services().Get<SoundManager>();
}

void SoundManager::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"animationAudio", _animationAudio}, {"audioMixerGroup", _audioMixerGroup}});
}

void SoundManager::Awake() {
    // A later manager, such as one in a newly loaded scene, removes its own object and leaves
    // before registering, so the first one keeps its listeners and settings.
    if (SoundManager* existing = Instance(App()); existing && existing != this) {
        App().Destroy(Object());
        return;
    }
    _isInstance = true;
    App().Services().Set<SoundManager>(this);
    App().DontDestroyOnLoad(Object());
    // Storing the value just read looks redundant, but the setter is what passes it on to the
    // mixer. With nothing stored, master 1 becomes 20 dB and animation 0.5 becomes -30 dB.
    SetMasterVolume(MasterVolume());
    SetAnimSoundVolume(AnimSoundVolume());
}

void SoundManager::OnDestroy() {
    // A duplicate that gave way in Awake never set this flag, so its destruction leaves the
    // registration alone.
    if (_isInstance) {
        App().Services().Clear<SoundManager>(this);
    }
}

float SoundManager::MasterVolume() const {
    return App().Prefs().GetFloat(MasterVolumeKey, 1);
}
float SoundManager::SoundVolume() const {
    return App().Prefs().GetFloat(SoundVolumeKey, 1);
}
float SoundManager::AnimSoundVolume() const {
    return App().Prefs().GetFloat(AnimSoundVolumeKey, 0.5f);
}

void SoundManager::SetMasterVolume(float volume) {
    StoreVolume(MasterVolumeKey, MasterParameter, volume);
}
void SoundManager::SetSoundVolume(float volume) {
    StoreVolume(SoundVolumeKey, SoundParameter, volume);
}
void SoundManager::SetAnimSoundVolume(float volume) {
    StoreVolume(AnimSoundVolumeKey, AnimSoundParameter, volume);
}

// The preference keeps the linear volume while the mixer gets decibels: 0 gives -80, 0.8 gives 0
// and 1 gives 20.
void SoundManager::StoreVolume(const char* key, const char* parameter, float volume) {
    StoreFloat(App(), key, volume);
    engine::AudioSystem::Of(App()).Mixer().SetFloat(parameter, GetDBs(volume));
}

std::shared_ptr<const engine::AudioClip> SoundManager::GetAnimationAudio(int index) {
    if (index < 0 || index >= static_cast<int>(_animationAudio.size())) {
        return nullptr;
    }
    // Matches the cache to the authored list; after the first call the size is already right and
    // loaded clips are kept.
    _animationClips.resize(_animationAudio.size());
    auto& clip = _animationClips[static_cast<std::size_t>(index)];
    // An empty slot is looked up on demand, so a clip that came back null is asked for again next
    // time.
    if (!clip) {
        clip = engine::AudioSystem::Of(App()).Clip(_animationAudio[static_cast<std::size_t>(index)]);
    }
    return clip;
}

bool SoundManager::IsSoundMuted(engine::Application& app) {
    // With no stored flag this reads 0, which counts as not muted.
    return app.Prefs().GetInt(ForceMutedSoundKey, 0) == 1;
}
float SoundManager::PreMutedSoundVolume(engine::Application& app) {
    return app.Prefs().GetFloat(PreMutedSoundVolumeKey, 1);
}
float SoundManager::PreMutedAnimSoundVolume(engine::Application& app) {
    return app.Prefs().GetFloat(PreMutedAnimSoundVolumeKey, 1);
}
float SoundManager::PreMutedMasterVolume(engine::Application& app) {
    return app.Prefs().GetFloat(PreMutedMusicVolumeKey, 1);
}

void SoundManager::ForceMuteAll(engine::Application& app) {
    SoundManager* manager = Instance(app);
    // Muting twice must not reach the copies below, or they would be overwritten with the zeros of
    // the first mute.
    if (!manager || IsSoundMuted(app)) {
        return;
    }
    app.GetLog().Info("Force Mute");
    app.Prefs().SetInt(ForceMutedSoundKey, 1);
    app.Prefs().Save();
    // The copies have to be taken before the setters below store 0. A master volume of 0.8 is kept
    // here, then drops to 0 (-80 dB), and unmuting brings back 0.8 (0 dB).
    StoreFloat(app, PreMutedMusicVolumeKey, manager->MasterVolume());
    StoreFloat(app, PreMutedSoundVolumeKey, manager->SoundVolume());
    StoreFloat(app, PreMutedAnimSoundVolumeKey, manager->AnimSoundVolume());
    manager->SetMasterVolume(0);
    manager->SetSoundVolume(0);
    manager->SetAnimSoundVolume(0);
}

void SoundManager::ForceUnMuteAll(engine::Application& app) {
    SoundManager* manager = Instance(app);
    // Without a mute in force there may be no copies, and their default of 1 would replace the
    // player's own volumes.
    if (!manager || !IsSoundMuted(app)) {
        return;
    }
    app.GetLog().Info("Force UnMute");
    app.Prefs().SetInt(ForceMutedSoundKey, 0);
    app.Prefs().Save();
    manager->SetMasterVolume(PreMutedMasterVolume(app));
    manager->SetSoundVolume(PreMutedSoundVolume(app));
    manager->SetAnimSoundVolume(PreMutedAnimSoundVolume(app));
}

}  // namespace game
