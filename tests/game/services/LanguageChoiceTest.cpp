/*
 * Presses the language button in the settings through its whole cycle and checks that the button,
 * a label and an input placeholder change with it. It then removes the client and starts another
 * on the same data directory, which must come up in the stored language.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/GlobalMenu.h"
#include "ui/MenuTestSteps.h"

namespace game {
namespace {

using namespace testing;

constexpr const char* LanguageButton = "Global menu/Settings/Language/Button";

// A missing widget gives a marker text, so the comparison fails with a readable message and not on
// a null pointer.
std::string LobbySettingsCaption(HarnessClient& c) {
    auto* caption = engine::FindWidget<engine::Text>(c.App(), "Global menu/Lobby/SettingsButton/Caption");
    return caption ? caption->text : "<no caption>";
}

TEST(LanguageChoice, EachPressTakesTheNextLanguageRetitlesTheMenusAndIsKept) {
    GameHarness h;
    auto& c = h.AddClient("c");
    c.device->language = engine::SystemLanguage::German;
    h.Step(2);
    auto* caption = engine::FindWidget<engine::Text>(c.App(), std::string(LanguageButton) + "/Caption");
    ASSERT_NE(caption, nullptr);
    // The label and the input start as "?", which is no translation, so a component that never
    // received its text is noticed.
    engine::GameObject* shown = c.App().InstantiateJson(
        R"({"name": "Shown", "components": [{"type": "Text", "text": "?"},
            {"type": "TextLocalization", "itemName": "Settings"}]})"_json,
        "test");
    ASSERT_NE(shown, nullptr);
    engine::GameObject* input = c.App().InstantiateJson(
        R"({"name": "Input", "components": [{"type": "InputField", "placeholder": "?"},
            {"type": "TextLocalization", "itemName": "Settings"}]})"_json,
        "test");
    ASSERT_NE(input, nullptr);
    c.App().Services().Get<GlobalMenu>()->ShowPanelOnTop("Settings");
    h.Step();
    EXPECT_EQ(caption->text, "English (device)") << "German has no column: the device's gives English";

    struct Step {
        const char* caption;
        // The expected translation of the item "Settings". The loop compares it with the label and
        // the placeholder built above.
        const char* lobbySettings;
    };
    // The cycle starts at the device entry, so the first press gives English and the fourth wraps
    // round to the device again.
    const Step steps[] = {{"English", "Settings"},
                          {"Русский", "Настройки"},
                          {"Português", "Configurações"},
                          {"English (device)", "Settings"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.caption);
        ASSERT_TRUE(Press(c, LanguageButton));
        EXPECT_EQ(caption->text, step.caption);
        EXPECT_EQ(shown->GetComponent<engine::Text>()->text, step.lobbySettings)
            << "labels on screen follow the choice";
        EXPECT_EQ(input->GetComponent<engine::InputField>()->placeholder, step.lobbySettings)
            << "so do the placeholders of text inputs";
    }
    // The loop ended on the device entry, so two more presses pass English and stop at Russian.
    // The stored value is the English name of the language, not the caption on the button.
    ASSERT_TRUE(Press(c, LanguageButton));
    ASSERT_TRUE(Press(c, LanguageButton));
    EXPECT_EQ(c.App().Prefs().GetString("Language"), "Russian");

    // The folder is copied before the client is removed, since the reference to the client must
    // not be used afterwards.
    const auto dataDir = c.dataDir;
    h.RemoveClient(c);
    ClientSetup again;
    again.dataDir = dataDir;
    auto& later = h.AddClient("later", again);
    h.Step(2);
    later.App().Services().Get<GlobalMenu>()->ShowPanelOnTop("Lobby");
    h.Step();
    EXPECT_EQ(LocalizationManager::Of(later.App()).Language(), engine::SystemLanguage::Russian)
        << "the choice outlives the run and overrides the device";
    EXPECT_EQ(LobbySettingsCaption(later), "Настройки");
}

}  // namespace
}  // namespace game
