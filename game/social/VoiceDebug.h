#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

// A diagnostic line about the local recorder, renewed every frame, and a button that restarts
// recording. Authored properties: "textField" (a text label), "reinitButton" (a button), as paths.
class VoiceDebug : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void UpdateDebugText();
    void AddDebugText(const std::string& text);  // until the next frame renews the label
    void RestartVoice();

protected:
    void Start() override;
    void Update(float dt) override;

private:
    std::string _textFieldPath;
    std::string _reinitButtonPath;
    engine::Text* _textField = nullptr;
    engine::Button* _reinitButton = nullptr;
};

}  // namespace game
