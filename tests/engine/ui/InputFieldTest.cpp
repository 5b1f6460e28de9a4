/*
 * Checks how an input field filters text, limits its length and reports edits. Typed text and text
 * set by code go through the same validation; a value change is reported only when the resulting
 * text differs, whereas the end of an edit is reported even without a change. A field that is not
 * interactable refuses both typing and SetTextAndEndEdit.
 */
#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

#include "engine/ui/UiTestApp.h"

namespace engine {
namespace {

// The field belongs to the application in t, so the returned reference must not outlive it.
InputField& MakeField(testing::UiTestApp& t, CharacterValidation validation) {
    auto& field = t.App().CreateObject("Input").AddComponent<InputField>();
    field.SetValidation(validation);
    return field;
}

TEST(InputField, NameValidationShapesWhatIsTyped) {
    struct Case {
        const char* typed;
        const char* expected;
    };
    // Characters are judged against what has been accepted so far, not against the raw input. In
    // "r2-d2!" the digit and hyphen are dropped, so d follows R directly and stays small. Runs of
    // spaces shrink to one, leading spaces go, and an apostrophe is dropped after a space or when
    // the name already has one. A letter after an apostrophe keeps the case it was typed in.
    const Case cases[] = {
        {"john smith", "John Smith"},
        {"JOHN", "John"},
        {"o'neil", "O'neil"},
        {"o'Neil", "O'Neil"},
        {"  anna  maria ", "Anna Maria "},
        {"d'art'agnan", "D'artagnan"},
        {"a 'b", "A B"},
        {"r2-d2!", "Rd"},
        {"иван петров", "Иван Петров"},
        {"élodie ÉMILE", "Élodie Émile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        testing::UiTestApp t;
        InputField& field = MakeField(t, CharacterValidation::Name);
        // Typing reports success even when some of the characters were filtered out.
        EXPECT_TRUE(field.Type(c.typed));
        EXPECT_EQ(field.Text(), c.expected);
    }
}

TEST(InputField, CodeSetTextPassesTheSameRulesAndTheLimit) {
    testing::UiTestApp t;
    InputField& field = MakeField(t, CharacterValidation::Name);
    field.SetCharacterLimit(5);
    std::vector<std::string> changes;
    field.onValueChanged.AddListener([&](const std::string& text) { changes.push_back(text); });

    // Validation drops 42 and the second space, giving "Bob Marley", which is then cut to "Bob M".
    // Cutting first would leave just "Bob ".
    field.SetText("bob 42 marley");
    EXPECT_EQ(field.Text(), "Bob M") << "validated, then cut at five characters";
    field.SetText("bob m");
    EXPECT_EQ(changes, std::vector<std::string>{"Bob M"}) << "the same text again is no change";

    field.SetValidation(CharacterValidation::None);
    field.SetText("ééééééé");
    EXPECT_EQ(field.Text(), "ééééé") << "the limit counts characters, not bytes";
    // Lowering the limit shortens the text already in the field, without waiting for the next
    // edit.
    field.SetCharacterLimit(2);
    EXPECT_EQ(field.Text(), "éé");
    // The limit is still 2. The line break is removed before counting, otherwise only "a" would be
    // left.
    field.SetText("a\nb\tc");
    EXPECT_EQ(field.Text(), "ab") << "control characters never enter";
}

TEST(InputField, SetTextAndEndEditReportsTheFinalText) {
    testing::UiTestApp t;
    InputField& field = MakeField(t, CharacterValidation::Name);
    std::vector<std::string> ended;
    field.onEndEdit.AddListener([&](const std::string& text) { ended.push_back(text); });

    EXPECT_TRUE(field.SetTextAndEndEdit("mary jane"));
    // Validation turned the first text into exactly this one, so the value does not change here.
    EXPECT_TRUE(field.SetTextAndEndEdit("Mary Jane")) << "the edit ends even when nothing changed";
    EXPECT_EQ(ended, (std::vector<std::string>{"Mary Jane", "Mary Jane"}));
    EXPECT_FALSE(field.IsFocused());
    EXPECT_FALSE(field.EndEdit()) << "no edit is open";

    field.interactable = false;
    EXPECT_FALSE(field.SetTextAndEndEdit("Someone Else"));
    EXPECT_FALSE(field.Type("x"));
    EXPECT_EQ(field.Text(), "Mary Jane");
    EXPECT_EQ(ended.size(), 2u);
}

TEST(InputField, TypingBackspaceAndEndEditByThePlayer) {
    testing::UiTestApp t;
    InputField& field = MakeField(t, CharacterValidation::Integer);
    std::vector<std::string> changes;
    field.onValueChanged.AddListener([&](const std::string& text) { changes.push_back(text); });
    std::string ended;
    field.onEndEdit.AddListener([&](const std::string& text) { ended = text; });

    // Gives "-12": the letter is dropped, and so is the second minus, since a minus is accepted
    // only at the front. The whole string makes one change event. Typing also opens the edit that
    // EndEdit closes below.
    field.Type("-1a2-");
    field.Backspace();
    field.Type("5");
    EXPECT_TRUE(field.EndEdit());
    EXPECT_EQ(ended, "-15");
    EXPECT_EQ(changes, (std::vector<std::string>{"-12", "-1", "-15"})) << "one change per edit";
}

TEST(InputField, ACustomValidatorReplacesTheBuiltInRules) {
    testing::UiTestApp t;
    InputField& field = MakeField(t, CharacterValidation::Name);
    // Receives one character and returns the one to store. The Name rules would have dropped the
    // digits, so their survival shows that those rules no longer run.
    field.SetValidator([](std::u32string_view, std::size_t, char32_t ch) { return ch == U'x' ? U'y' : ch; });
    field.SetText("xx 12");
    EXPECT_EQ(field.Text(), "yy 12");
}

// Guards against firing the end of the edit on a field that a value listener destroyed.
TEST(InputField, AValueListenerMayDestroyTheField) {
    testing::UiTestApp t;
    GameObject& object = t.App().CreateObject("Input");
    auto& field = object.AddComponent<InputField>();
    field.onValueChanged.AddListener([&](const std::string&) { t.App().Destroy(object); });
    // The value listener runs inside this call and destroys the field before the edit ends. The
    // call still returns true, and field must not be used afterwards.
    EXPECT_TRUE(field.SetTextAndEndEdit("bye"));
    EXPECT_EQ(t.App().Find("Input"), nullptr);
}

}  // namespace
}  // namespace engine
