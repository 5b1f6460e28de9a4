#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace platform {
struct MicrophoneChoice;
}

namespace game {

// A settings button that steps through the microphones: automatic (the default device, or a
// generated voice where there is none), each capture device by name, and a generated voice. The
// choice is stored under "VoiceMicrophone" and the recorder restarts with it at once. Authored
// properties: "button" (path of the button), "caption" (path of its text).
class MicrophonePicker : public engine::Component {
public:
    static constexpr const char* PreferenceKey = "VoiceMicrophone";
    static constexpr const char* GeneratedChoice = "generated";

    // The stored choice as the recorder takes it; Auto when nothing was chosen.
    static platform::MicrophoneChoice StoredChoice(engine::Application& app);

    void Configure(const nlohmann::json& properties) override;
    void PickNext();

protected:
    void Awake() override;
    void OnEnable() override;  // the caption shows the microphone in use, in the player's language
    void OnDisable() override;

private:
    std::vector<std::string> Choices() const;
    void ShowCaption();

    std::string _buttonPath;
    std::string _captionPath;
    engine::Text* _caption = nullptr;
    engine::Connection _languageChanged;
};

}  // namespace game
