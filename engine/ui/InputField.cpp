/*
 * Edits a line of text stored as UTF-8 but handled as UTF-32, so limits and deletions count code
 * points, not bytes. Incoming text is decoded, filtered by Append, then stored and announced by
 * Assign, which SetTextWithoutNotify bypasses. The player's edits pass through Focus first, which
 * refuses them when the field is not interactable. A listener may destroy the field, so no member
 * may be touched after a notification unless the field is known to be alive.
 */
#include "engine/ui/InputField.h"

#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Property.h"
#include "engine/ui/UiProperties.h"
#include "engine/ui/Unicode.h"

namespace engine {

void InputField::Configure(const nlohmann::json& p) {
    Selectable::Configure(p);
    ReadProperties(
        p, {{"placeholder", placeholder},
            {"validation", _validation,
             [](const nlohmann::json& v) {
                 return ReadEnum<CharacterValidation>(v, {{"None", CharacterValidation::None},
                                                          {"Integer", CharacterValidation::Integer},
                                                          {"Decimal", CharacterValidation::Decimal},
                                                          {"Alphanumeric", CharacterValidation::Alphanumeric},
                                                          {"Name", CharacterValidation::Name}});
             }},
            {"characterLimit", _characterLimit,
             [](const nlohmann::json& v) {
                 const int limit = v.get<int>();
                 if (limit < 0) {
                     throw std::invalid_argument("must not be negative");
                 }
                 return limit;
             }},
            Property::Applied(
                "text", [this](const nlohmann::json& v) { SetTextWithoutNotify(v.get<std::string>()); })});
}

// Filters one character at a time against the text built so far, so a validator sees what was
// already accepted. Refused characters do not use up the limit: with a limit of 3, "ab" plus "cde"
// gives "abc".
std::u32string InputField::Append(std::u32string text, std::u32string_view typed) const {
    for (const char32_t ch : typed) {
        if (_characterLimit > 0 && text.size() >= static_cast<std::size_t>(_characterLimit)) {
            break;
        }
        if (ch < 0x20 || ch == 0x7F) {
            continue;
        }
        // The validator may substitute another character, so its result is appended rather than
        // ch.
        const char32_t accepted = _validator ? _validator(text, text.size(), ch)
                                             : ValidateCharacter(_validation, text, text.size(), ch);
        if (accepted != 0) {
            text += accepted;
        }
    }
    return text;
}

bool InputField::Assign(std::u32string_view text) {
    std::string encoded = EncodeUtf8(text);
    if (encoded == _text) {
        return false;
    }
    _text = std::move(encoded);
    // Taken before the listeners run, because afterwards `this` may be gone; the return below
    // reads only this local token.
    const auto life = Object().LifeToken();
    const std::string value = _text;  // a listener may change the text under the next one
    onValueChanged.Invoke(value);
    return life.expired();
}

void InputField::SetText(std::string_view text) {
    Assign(Append({}, DecodeUtf8(text)));
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    _text = EncodeUtf8(Append({}, DecodeUtf8(text)));
}

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = std::max(limit, 0);
    const std::u32string text = DecodeUtf8(_text);
    if (_characterLimit > 0 && text.size() > static_cast<std::size_t>(_characterLimit)) {
        // The cut text is a prefix of what was already accepted, so it goes to Assign without
        // being validated again.
        Assign(std::u32string_view(text).substr(0, static_cast<std::size_t>(_characterLimit)));
    }
}

bool InputField::Focus() {
    if (!IsInteractable()) {
        return false;
    }
    _focused = true;
    return true;
}

bool InputField::Type(std::string_view typed) {
    if (!Focus()) {
        return false;
    }
    Assign(Append(DecodeUtf8(_text), DecodeUtf8(typed)));
    return true;
}

bool InputField::Backspace() {
    if (!Focus()) {
        return false;
    }
    std::u32string text = DecodeUtf8(_text);
    // An empty text still counts as a handled key press: the field gains focus and the result is
    // true.
    if (!text.empty()) {
        text.pop_back();
        Assign(text);
    }
    return true;
}

bool InputField::EndEdit() {
    if (!_focused) {
        return false;
    }
    // Cleared before the listeners run, so one that calls EndEdit again gets false and onEndEdit
    // does not fire twice.
    _focused = false;
    const std::string value = _text;
    onEndEdit.Invoke(value);
    return true;
}

bool InputField::SetTextAndEndEdit(std::string_view text) {
    if (!Focus()) {
        return false;
    }
    // When a listener has destroyed the field, the edit still counts as done, but EndEdit must not
    // run on the dead object.
    if (Assign(Append({}, DecodeUtf8(text)))) {
        return true;
    }
    return EndEdit();
}

}  // namespace engine
