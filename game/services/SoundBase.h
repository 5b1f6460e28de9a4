#pragma once

#include "game/services/MAudioSource.h"
#include "game/services/SoundManager.h"

namespace game {

// Plays its one named sound whenever the sound manager asks for it, from the start each time.
// Authored property: "soundName" (a name of SoundManager::SoundName, such as "Click").
class SoundBase : public MAudioSource {
public:
    SoundManager::SoundName soundName = SoundManager::SoundName::None;

    void Configure(const nlohmann::json& properties) override;
    void InitVolume() override;
    void Subscribe() override;
    void Unsubscribe() override;
    void OnPlayEvent(SoundManager::SoundName name);
    void StopEvent(SoundManager::SoundName name);
};

}  // namespace game
