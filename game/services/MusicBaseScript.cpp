/*
 * Switches the clip on its audio source when the sound manager announces new music. It rides on
 * the base class for pausing, resuming and the moment of subscribing, and adds the music event to
 * both halves of that pair.
 */
#include "game/services/MusicBaseScript.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Property.h"

namespace game {

void MusicBaseScript::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"musicClips", _musicClips}});
}

void MusicBaseScript::InitVolume() {
    if (SoundManager* manager = SoundManager::Instance(App())) {
        SetVolume(manager->SoundVolume());
    }
}

void MusicBaseScript::Subscribe() {
    MAudioSource::Subscribe();
    // Null when no manager existed at Start, as in the base, so both subscriptions are made or
    // neither is.
    if (SoundManager* manager = Manager()) {
        manager->PlayMusic.Add(this, [this](SoundManager::MusicName name) { PlayMusicClip(name); });
    }
}

void MusicBaseScript::Unsubscribe() {
    if (SoundManager* manager = SoundManager::Instance(App())) {
        manager->PlayMusic.RemoveAll(this);
    }
    MAudioSource::Unsubscribe();
}

void MusicBaseScript::PlayMusicClip(SoundManager::MusicName name) {
    const auto index = static_cast<std::size_t>(name);
    // The name's number is the index: with two clips, 0 and 1 play, while 2 is ignored and the
    // current music goes on. A negative number turns into a huge index and is ignored too.
    if (index >= _musicClips.size() || !audioSource) {
        return;
    }
    audioSource->SetClip(_musicClips[index]);
    audioSource->Play();
}

}  // namespace game
