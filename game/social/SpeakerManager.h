#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace platform {
class VoiceSpeaker;
}

namespace game {

// The speakers of the scene, for diagnosis: one line per speaker saying whom it plays. Nothing in
// the game reads the lines; the voice debug panel shows them. The keyboard's space bar (the "Jump"
// button) refreshes them.
class SpeakerManager : public engine::Component {
public:
    static SpeakerManager* Instance(engine::Application& app);

    void AddSpeaker(platform::VoiceSpeaker& speaker);  // once; later adds do nothing
    void RemoveSpeaker(platform::VoiceSpeaker& speaker);
    void UpdateSpeakersInfo();
    const std::vector<std::string>& SpeakersInfo() const { return _speakersInfo; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;

private:
    std::string InfoOf(platform::VoiceSpeaker& speaker) const;

    std::vector<platform::VoiceSpeaker*> _speakers;  // no duplicates; each removes itself when destroyed
    std::vector<std::string> _speakersInfo;
};

}  // namespace game
