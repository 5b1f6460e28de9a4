/*
 * Checks where the character panel scrolls its row of owned characters when it opens. For each
 * case a fresh client passes the first-start screens, is given a number of characters and a chosen
 * one, and opens the panel; the button rectangles are then compared with the width of the view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuery.h"
#include "game/core/PlayerData.h"
#include "game/economy/ShopDataManager.h"
#include "ui/MenuTestSteps.h"

namespace game {
namespace {

using namespace testing;

constexpr const char* Content = "Main menu/Character/Content";

// Buttons are found by their place among Content's children, taken to be the order of the owned
// list. A place past the end throws.
engine::Rect ButtonRect(HarnessClient& c, std::size_t n) {
    engine::GameObject* content = engine::FindUiObject(c.App(), Content);
    return content->GetTransform()
        .Children()
        .at(n)
        ->Owner()
        .GetComponent<engine::RectTransform>()
        ->CanvasRect();
}

// Where the row of owned characters stands when the panel opens, for a few rows and choices.
TEST(CharacterPanel, ARowThatFitsIsCentredAndALongerOneShowsTheChosenCharacterWithoutAnEmptySide) {
    const struct {
        int owned;
        int chosen;  // place in the row
        const char* expected;
    } cases[] = {{4, 0, "centred"},
                 {4, 3, "centred"},
                 {20, 0, "left end"},
                 {20, 10, "chosen in the middle"},
                 {20, 19, "right end"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.owned) + " owned, chosen " + std::to_string(k.chosen));
        GameHarness h;
        auto& c = h.AddClient("player");
        ASSERT_TRUE(h.StepUntil([&] { return Shown(c, "Main menu/Privacy"); }));
        ASSERT_TRUE(Press(c, "Main menu/Privacy/CloseButton"));
        ASSERT_TRUE(Press(c, "Main menu/Profile/Buttons/ApplyButton"));
        ShopDataManager& shop = ShopDataManager::Of(c.App());
        // Counts the list and not the ids, so characters owned from the start are included and an
        // id that adds nothing is passed over.
        for (int id = 0; static_cast<int>(shop.GetAvailableCharactersList().size()) < k.owned; ++id) {
            shop.AddCharItemState(id);
        }
        const std::vector<int> row = shop.GetAvailableCharactersList();
        // Catches a client that began with more characters than the case wants.
        ASSERT_EQ(static_cast<int>(row.size()), k.owned);
        // The case gives a place in the row, while the player data takes the character's id. It is
        // set before the panel opens, since the placing at opening is what is tested.
        PlayerData::Of(c.App()).SetCharacterIndex(row[k.chosen]);

        ASSERT_TRUE(Press(c, "Main menu/Main/CharacterButton"));
        h.Step(3);  // the buttons are laid out, then the row is placed
        const float view = engine::UiRectOf(*engine::FindUiObject(c.App(), "Main menu/Character")).size.x;
        const engine::Rect first = ButtonRect(c, 0);
        const engine::Rect last = ButtonRect(c, k.owned - 1);
        const engine::Rect chosen = ButtonRect(c, k.chosen);
        const std::string expected = k.expected;
        if (expected == "centred") {
            // The middle of the whole row, from the first button's left edge to the last one's
            // right edge: edges at 300 and 700 give 500, half of a view 1000 wide.
            EXPECT_NEAR((first.position.x + last.Max().x) / 2, view / 2, 1.0f);
        } else if (expected == "left end") {
            EXPECT_NEAR(first.position.x, 0, 1.0f);
        } else if (expected == "right end") {
            EXPECT_NEAR(last.Max().x, view, 1.0f);
        } else {
            EXPECT_NEAR(chosen.Center().x, view / 2, 1.0f);
        }
        // Holds for each case, whichever branch ran; half a unit allows for rounding.
        EXPECT_GE(chosen.position.x, -0.5f) << "the chosen character is on screen";
        EXPECT_LE(chosen.Max().x, view + 0.5f) << "the chosen character is on screen";
    }
}

}  // namespace
}  // namespace game
