#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace engine {
class Application;
}

namespace game {

// The one sound hub of the run: keeps the master, sound and animation volumes in the preferences,
// applies them to the mixer as decibels, mutes everything for a portal trip and back, and asks the
// audio sources for named sounds and music through its events. Authored properties:
// "animationAudio" (clip names, one per social animation), "audioMixerGroup" (the mixer group
// its sources play through).
class SoundManager : public engine::Component {
public:
    enum class SoundName {
        Click = 0,
        Jump = 1,
        Pop = 2,
        None = 3,
        DiamondPickup = 4,
        LevelUp = 5,
        OpenPortal = 6,
        Coin = 7,
        FlagCapture = 8,
        Exp = 9,
        RouletteSlot = 10,
        WinGetItem = 11,
        LootboxFall = 12,
        LootboxOpen = 13,
    };
    enum class MusicName { MainMenu = 0 };

    static constexpr const char* MasterParameter = "masterVolume";
    static constexpr const char* SoundParameter = "soundVolume";
    static constexpr const char* AnimSoundParameter = "animSoundVolume";

    static SoundManager* Instance(engine::Application& app);

    void Configure(const nlohmann::json& properties) override;

    void PlaySound(SoundName name) { Play(name); }
    void StopSound(SoundName name) { Stop(name); }
    void SwitchMusic(MusicName name) { PlayMusic(name); }
    void PasueAllAudio() { AudioPause(); }
    void ResumePauseAudio() { AudioResume(); }

    // Volumes in 0..1 as stored; each setter stores and saves, then sets the mixer's parameter.
    float MasterVolume() const;
    float SoundVolume() const;
    float AnimSoundVolume() const;
    void SetMasterVolume(float volume);
    void SetSoundVolume(float volume);
    void SetAnimSoundVolume(float volume);
    static float GetDBs(float volume) { return volume * 100 - 80; }
    // The clip of a social animation; none outside the authored list.
    std::shared_ptr<const engine::AudioClip> GetAnimationAudio(int index);
    const std::string& AudioMixerGroup() const { return _audioMixerGroup; }

    // The stored mute state and the volumes a force mute saved.
    static bool IsSoundMuted(engine::Application& app);
    static float PreMutedSoundVolume(engine::Application& app);
    static float PreMutedAnimSoundVolume(engine::Application& app);
    static float PreMutedMasterVolume(engine::Application& app);
    // Both act on the instance and do nothing without one.
    static void ForceMuteAll(engine::Application& app);
    static void ForceUnMuteAll(engine::Application& app);

    engine::Event<> AudioPause;
    engine::Event<> AudioResume;
    engine::Event<SoundName> Play;
    engine::Event<SoundName> Stop;
    engine::Event<MusicName> PlayMusic;

protected:
    void Awake() override;  // the first manager applies the stored master and animation volumes
    void OnDestroy() override;

private:
    void StoreVolume(const char* key, const char* parameter, float volume);

    std::vector<std::string> _animationAudio;  // clip names by social animation index
    std::vector<std::shared_ptr<const engine::AudioClip>> _animationClips;  // loaded on first ask
    std::string _audioMixerGroup = "Sound";
    bool _isInstance = false;
};

}  // namespace game
