#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "game/services/SoundBase.h"

namespace game {

// Plays any clip at its object, such as an avatar's social animation sound.
class SoundPlayer3D : public SoundBase {
public:
    void PlaySound(std::shared_ptr<const engine::AudioClip> clip);
    engine::AudioSource* Audio();  // the source on the same object, taken on first use
};

}  // namespace game
