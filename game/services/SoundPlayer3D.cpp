/*
 * Plays a clip handed in by the caller on the audio source of its own object, replacing whatever
 * that source was playing.
 */
#include "game/services/SoundPlayer3D.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"

namespace game {

engine::AudioSource* SoundPlayer3D::Audio() {
    // A failed lookup isn't remembered, so the next call tries again.
    if (!audioSource) {
        audioSource = Object().GetComponent<engine::AudioSource>();
    }
    return audioSource;
}

void SoundPlayer3D::PlaySound(std::shared_ptr<const engine::AudioClip> clip) {
    engine::AudioSource* source = Audio();
    if (!source) {
        return;
    }
    if (source->IsPlaying()) {
        source->Stop();
    }
    source->SetClip(std::move(clip));
    source->Play();
}

}  // namespace game
