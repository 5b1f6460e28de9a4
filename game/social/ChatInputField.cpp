/*
 * Filters digits out of the input field by comparing its text with the last filtered result, so
 * writing the text back does not start another round.
 */
#include "game/social/ChatInputField.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Unicode.h"

namespace game {

std::string ChatInputField::WithoutDigits(const std::string& input) {
    // Works on code points, because a digit outside ASCII takes several bytes. "a1b2" becomes
    // "ab".
    std::u32string points = engine::DecodeUtf8(input);
    std::erase_if(points, engine::IsDecimalDigit);
    return engine::EncodeUtf8(points);
}

void ChatInputField::OnEnable() {
    if (!inputField) {
        inputField = Object().GetComponent<engine::InputField>();
    }
}

// Runs on every pass; a text already filtered is not decoded again.
void ChatInputField::Update(float) {
    if (!inputField || inputField->Text() == text) {
        return;
    }
    text = WithoutDigits(inputField->Text());
    if (text != inputField->Text()) {
        inputField->SetText(text);
    }
}

}  // namespace game
