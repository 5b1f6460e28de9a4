#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/scene/Component.h"

namespace engine {

class ComponentRegistry;

// A sound emitter on an object: plays a clip (or a stream of samples) through a mixer group, flat or
// placed at the object in the world. Authored properties: "clip" (name under content/sounds),
// "group" (mixer group, "Master" when absent), "volume" (0..1), "loop", "playOnAwake",
// "spatialBlend" (0 flat .. 1 placed), "minDistance" and "maxDistance" (metres).
class AudioSource : public Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void Play();  // from the start
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;  // paused counts as playing, as at the end of the clip it does not
    float PlaybackTime() const;

    void SetClip(std::shared_ptr<const AudioClip> clip);
    void SetClip(const std::string& name);  // loaded by name; none when it cannot be loaded
    const std::shared_ptr<const AudioClip>& Clip() const { return _settings.clip; }
    // Plays these samples instead of a clip, for as long as the source plays.
    void SetStream(std::shared_ptr<AudioStream> stream);
    void SetVolume(float volume);  // clamped to 0..1
    float Volume() const { return _settings.volume; }
    void SetLoop(bool loop);
    void SetSpatialBlend(float blend);
    bool SetGroup(const std::string& groupName);  // false, and the group kept, when unknown

protected:
    void Awake() override;
    void OnDisable() override;  // stops, as a disabled emitter falls silent
    void OnDestroy() override;
    void LateUpdate(float dt) override;

private:
    AudioMixer& Mixer() const;
    void Push();

    VoiceSettings _settings;
    std::string _clipName;
    std::string _groupName = "Master";
    bool _playOnAwake = false;
    AudioMixer::VoiceId _voice = 0;  // 0 until woken
};

// Where the mixer hears from: the mixer's listener follows the first enabled one (on the main camera).
class AudioListener : public Component {
protected:
    void LateUpdate(float dt) override;
};

void RegisterAudioComponents(ComponentRegistry& registry);  // "AudioSource", "AudioListener"

}  // namespace engine
