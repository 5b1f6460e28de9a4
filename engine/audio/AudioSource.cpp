/*
 * Ties a scene component to one mixer voice. The wanted state lives in _settings, and Push hands
 * the whole struct to the mixer, but only while a voice exists. Configure therefore just fills
 * fields, Awake creates the voice and applies them, and from then on a setter changes its field
 * and pushes. A voice id of 0 makes the playback calls do nothing before Awake and after
 * OnDestroy. The listener component gives the mixer the position and right axis it hears from.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Format.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Property.h"
#include "engine/scene/Transform.h"

namespace engine {

void AudioSource::OnDestroy() {
    if (_voice != 0) {
        Mixer().DestroyVoice(_voice);
        // With the id back at 0, a later Stop, Push or Play does nothing instead of naming a
        // destroyed voice.
        _voice = 0;
    }
}

void AudioSource::Configure(const nlohmann::json& p) {
    ReadProperties(p, {{"clip", _clipName},
                       {"group", _groupName},
                       {"volume", _settings.volume, Clamped(0.0f, 1.0f)},
                       {"loop", _settings.loop},
                       {"playOnAwake", _playOnAwake},
                       {"spatialBlend", _settings.spatialBlend, Clamped(0.0f, 1.0f)},
                       {"minDistance", _settings.minDistance},
                       {"maxDistance", _settings.maxDistance}});
}

AudioMixer& AudioSource::Mixer() const {
    return AudioSystem::Of(App()).Mixer();
}

void AudioSource::Awake() {
    _voice = Mixer().CreateVoice();
    // Configure reads only the group's name, so it is resolved to the mixer's group here. An
    // unknown name is logged and the voice keeps the group _settings already held.
    if (!SetGroup(_groupName)) {
        App().GetLog().Error(
            Format("Audio source on {0}: mixer group {1} does not exist.", Object().Name(), _groupName));
    }
    if (!_clipName.empty()) {
        SetClip(_clipName);
    }
    _settings.position = GetTransform().Position();
    // Still needed after the pushes inside SetGroup and SetClip: it carries the position, and it
    // is the only push when the group is unknown and no clip is named.
    Push();
    if (_playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    if (_voice != 0) {
        Mixer().Stop(_voice);
    }
}

void AudioSource::LateUpdate(float) {
    // Flat sources skip the per-frame position update; Play refreshes it for them.
    if (_voice != 0 && _settings.spatialBlend > 0) {
        _settings.position = GetTransform().Position();
        Mixer().SetPosition(_voice, _settings.position);
    }
}

void AudioSource::Push() {
    if (_voice != 0) {
        Mixer().Configure(_voice, _settings);
    }
}

void AudioSource::Play() {
    if (_voice != 0 && IsActiveAndEnabled()) {
        // An object moved since the last LateUpdate would otherwise start sounding from its old
        // place.
        _settings.position = GetTransform().Position();
        Push();
        Mixer().Play(_voice);
    }
}

void AudioSource::Stop() {
    if (_voice != 0) {
        Mixer().Stop(_voice);
    }
}

void AudioSource::Pause() {
    if (_voice != 0) {
        Mixer().SetPaused(_voice, true);
    }
}

void AudioSource::UnPause() {
    if (_voice != 0) {
        Mixer().SetPaused(_voice, false);
    }
}

bool AudioSource::IsPlaying() const {
    return _voice != 0 && Mixer().IsPlaying(_voice);
}

float AudioSource::PlaybackTime() const {
    return _voice != 0 ? Mixer().Time(_voice) : 0.0f;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    _settings.clip = std::move(clip);
    // A null clip is accepted and clears the name too, so the name and the clip stay in step.
    _clipName = _settings.clip ? _settings.clip->name : "";
    Push();
}

void AudioSource::SetClip(const std::string& name) {
    // When the lookup yields null, the previous clip is dropped rather than kept.
    SetClip(AudioSystem::Of(App()).Clip(name));
}

void AudioSource::SetStream(std::shared_ptr<AudioStream> stream) {
    _settings.stream = std::move(stream);
    Push();
}

void AudioSource::SetVolume(float volume) {
    _settings.volume = std::clamp(volume, 0.0f, 1.0f);
    Push();
}

void AudioSource::SetLoop(bool loop) {
    _settings.loop = loop;
    Push();
}

void AudioSource::SetSpatialBlend(float blend) {
    _settings.spatialBlend = std::clamp(blend, 0.0f, 1.0f);
    Push();
}

bool AudioSource::SetGroup(const std::string& groupName) {
    const auto group = Mixer().FindGroup(groupName);
    if (!group) {
        return false;
    }
    _groupName = groupName;
    _settings.group = *group;
    Push();
    return true;
}

void AudioListener::LateUpdate(float) {
    const Transform& t = GetTransform();
    AudioSystem::Of(App()).Mixer().SetListener(t.Position(), t.Right());
}

void RegisterAudioComponents(ComponentRegistry& registry) {
    registry.Register<AudioSource>("AudioSource");
    registry.Register<AudioListener>("AudioListener");
}

}  // namespace engine
