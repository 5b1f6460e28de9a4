#pragma once

#include <string>

#include "engine/scene/GameObject.h"

namespace engine {
class InputField;
}

namespace game {

// Keeps digits (of any script) out of the chat's input: typed or pasted, they are gone by the next
// interface pass.
class ChatInputField : public engine::Component {
public:
    engine::InputField* inputField = nullptr;  // on the same object, found when first active
    std::string text;                          // the last filtered text

    // The text without its decimal digits.
    static std::string WithoutDigits(const std::string& input);

protected:
    void OnEnable() override;
    void Update(float dt) override;
    void LateUpdate(float dt) override { Update(dt); }
};

}  // namespace game
