#pragma once

#include <string>
#include <vector>

#include "game/services/MAudioSource.h"
#include "game/services/SoundManager.h"

namespace game {

// Plays the music the sound manager switches to. Authored property: "musicClips" (clip names
// indexed by SoundManager::MusicName).
class MusicBaseScript : public MAudioSource {
public:
    void Configure(const nlohmann::json& properties) override;
    void InitVolume() override;
    void Subscribe() override;
    void Unsubscribe() override;
    void PlayMusicClip(SoundManager::MusicName name);

private:
    std::vector<std::string> _musicClips;
};

}  // namespace game
