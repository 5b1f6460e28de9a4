/*
 * Checks the settings panel from both ends: the widgets a player drags and the preferences behind
 * them. Each test opens the panel from the global menu, steps a frame and finds the widgets by
 * path. A drag must change the stored number and the shown text at once, and a number stored while
 * the panel is closed must appear at the next opening. The last test changes the language under an
 * open panel and expects its captions to follow.
 */
#include <gtest/gtest.h>

#include "engine/core/Preferences.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/GlobalMenu.h"
#include "game/ui/SettingsPanel.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

TEST(SettingsPanel, TheBotsSliderStoresAWholeNumberThatItsValueAndTheNextOpeningShow) {
    testing::GameHarness h;
    auto& c = h.AddClient("a");
    h.Step();
    GlobalMenu::Instance(c.App())->ShowPanelOnTop("Settings");
    h.Step();
    auto* slider = engine::FindWidget<engine::Slider>(c.App(), "Global menu/Settings/Bots/BotsSlider");
    auto* value = engine::FindWidget<engine::Text>(c.App(), "Global menu/Settings/Bots/BotsValue");
    ASSERT_TRUE(slider && value);
    EXPECT_FLOAT_EQ(slider->Value(), 0) << "no bots until the player asks for them";
    EXPECT_EQ(value->text, "0");

    // A position between two whole numbers must come out as 6 in both the store and the text. The
    // -1 passed to GetInt would show up if nothing had been stored.
    ASSERT_TRUE(slider->DragTo(6.4f));
    EXPECT_EQ(c.App().Prefs().GetInt(SettingsPanel::BotsKey, -1), 6) << "stored as a whole number";
    EXPECT_EQ(value->text, "6");
    // However far the drag goes, the stored number must stop at MaxBots.
    ASSERT_TRUE(slider->DragTo(40));
    EXPECT_EQ(c.App().Prefs().GetInt(SettingsPanel::BotsKey, -1), SettingsPanel::MaxBots);

    GlobalMenu::Instance(c.App())->HideActivePanels();
    h.Step();
    // Written while the panel is hidden, so only a fresh read on opening can bring the 3 up. The
    // widget pointers from the first opening are used again, so hiding must keep the widgets
    // alive.
    c.App().Prefs().SetInt(SettingsPanel::BotsKey, 3);  // as --bots 3 leaves it
    GlobalMenu::Instance(c.App())->ShowPanelOnTop("Settings");
    h.Step();
    EXPECT_FLOAT_EQ(slider->Value(), 3) << "the next opening shows the stored number";
    EXPECT_EQ(value->text, "3");
}

// The slider runs from the renderer's own choice to four samples a pixel; each place stores the number
// the window reads, and a stored number that names no mode shows as the renderer's choice.
TEST(SettingsPanel, TheAntiAliasingSliderStoresTheWindowsModeAndShowsItsName) {
    testing::GameHarness h;
    auto& c = h.AddClient("a");
    h.Step();
    GlobalMenu::Instance(c.App())->ShowPanelOnTop("Settings");
    h.Step();
    auto* slider =
        engine::FindWidget<engine::Slider>(c.App(), "Global menu/Settings/AntiAliasing/AntiAliasingSlider");
    auto* value =
        engine::FindWidget<engine::Text>(c.App(), "Global menu/Settings/AntiAliasing/AntiAliasingValue");
    ASSERT_TRUE(slider && value);
    EXPECT_FLOAT_EQ(slider->Value(), 0);
    EXPECT_EQ(value->text, "Auto") << "nothing stored: the renderer chooses";

    // A slider position and the stored number are different things: position 1 stores 0, a drag to
    // 2.2 counts as position 2 and stores 1, position 3 stores 2, a drag to 9 stores 4, and
    // position 0 stores -1.
    struct Place {
        float dragTo;
        int stored;
        const char* shown;
    };
    // Position 0 comes last because the slider starts there: only after the other places does a
    // drag back to it have a change to store.
    for (const Place& place : {Place{1, 0, "Off"}, Place{2.2f, 1, "Edges"}, Place{3, 2, "2×"},
                               Place{9, 4, "4×"}, Place{0, -1, "Auto"}}) {
        SCOPED_TRACE(place.shown);
        // A false return from DragTo is accepted only if the slider already stands at the wanted
        // position.
        ASSERT_TRUE(slider->DragTo(place.dragTo) || place.dragTo == slider->Value());
        // The fallback -7 matches no row, so a key that was never written cannot pass for the
        // stored -1.
        EXPECT_EQ(c.App().Prefs().GetInt(SettingsPanel::AntiAliasingKey, -7), place.stored);
        EXPECT_EQ(value->text, place.shown);
    }

    GlobalMenu::Instance(c.App())->HideActivePanels();
    h.Step();
    // The places store -1, 0, 1, 2 and 4, so 3 belongs to none of them.
    c.App().Prefs().SetInt(SettingsPanel::AntiAliasingKey, 3);
    GlobalMenu::Instance(c.App())->ShowPanelOnTop("Settings");
    h.Step();
    EXPECT_EQ(value->text, "Auto");
    // Stored while the panel is still open, so it has to be hidden and shown again before the
    // checks.
    c.App().Prefs().SetInt(SettingsPanel::AntiAliasingKey, 2);
    GlobalMenu::Instance(c.App())->HideActivePanels();
    h.Step();
    GlobalMenu::Instance(c.App())->ShowPanelOnTop("Settings");
    h.Step();
    // Mode 2 sits at position 3, so the slider's value is not the stored number itself.
    EXPECT_FLOAT_EQ(slider->Value(), 3) << "the next opening shows the stored mode";
    EXPECT_EQ(value->text, "2×");
}

// Guards against the texts the panel writes itself staying in the language the panel opened in.
TEST(SettingsPanel, TheTextsItWritesFollowAChangeOfLanguageWhileItIsOpen) {
    testing::GameHarness h;
    auto& c = h.AddClient("a");
    h.Step();
    GlobalMenu::Instance(c.App())->ShowPanelOnTop("Settings");
    h.Step();
    auto* antiAliasing =
        engine::FindWidget<engine::Text>(c.App(), "Global menu/Settings/AntiAliasing/AntiAliasingValue");
    auto* microphone =
        engine::FindWidget<engine::Text>(c.App(), "Global menu/Settings/MicrophoneButton/Caption");
    ASSERT_TRUE(antiAliasing && microphone);
    EXPECT_EQ(antiAliasing->text, "Auto");
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the caption free.
    EXPECT_EQ(microphone->text.rfind("Microphone: ", 0), 0u) << microphone->text;

    LocalizationManager::Of(c.App()).SetLanguageChoice(engine::SystemLanguage::Russian);
    h.Step();
    EXPECT_EQ(antiAliasing->text, "Авто");
    EXPECT_EQ(microphone->text.rfind("Микрофон: ", 0), 0u) << microphone->text;
    // The part after the prefix has to change language as well, so the English word must be gone.
    EXPECT_EQ(microphone->text.find("Generated"), std::string::npos) << microphone->text;
}

}  // namespace
}  // namespace game
