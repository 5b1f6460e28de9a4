#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/CharacterValidation.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiAction.h"

namespace engine {

// A one-line text input. Every character that enters the text, typed or set by code, passes the
// validation (or the custom validator) and the character limit; control characters never enter.
// onValueChanged fires with the new text whenever it changes, onEndEdit when the player leaves the
// field. Listeners may destroy the field.
class InputField : public Selectable {
public:
    // What `ch` typed at `position` of `text` becomes, or 0 to refuse it.
    using Validator = std::function<char32_t(std::u32string_view text, std::size_t position, char32_t ch)>;

    UiAction<const std::string&> onValueChanged;
    UiAction<const std::string&> onEndEdit;
    std::string placeholder;  // shown by the window while the text is empty

    void Configure(const nlohmann::json& properties) override;

    const std::string& Text() const { return _text; }
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);

    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);  // in characters, 0 for none; cuts a longer text
    CharacterValidation Validation() const { return _validation; }
    void SetValidation(CharacterValidation validation) { _validation = validation; }  // for what enters later
    void SetValidator(Validator validator) { _validator = std::move(validator); }  // empty: the built-in one

    // Editing by the player (window, bots, tests); each does nothing and returns false unless the
    // field is interactable. Typing goes to the end of the text.
    bool IsFocused() const { return _focused; }
    bool Focus();
    bool Type(std::string_view typed);
    bool Backspace();
    bool EndEdit();                                 // false when the field was not being edited
    bool SetTextAndEndEdit(std::string_view text);  // replaces the text as typed, then leaves the field

protected:
    void OnDisable() override { _focused = false; }

private:
    std::u32string Append(std::u32string text, std::u32string_view typed) const;
    bool Assign(std::u32string_view text);  // true when a listener destroyed the field

    std::string _text;
    int _characterLimit = 0;
    CharacterValidation _validation = CharacterValidation::None;
    Validator _validator;
    bool _focused = false;
};

}  // namespace engine
