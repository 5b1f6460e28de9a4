/*
 * Works the emoji and animation picker through its buttons and checks the grids, the opener
 * buttons, the closing time and what another player sees. An opener shows its own grid, hides the
 * other grid and locks the other opener; closing frees both. A tap on an item acts at once, leaves
 * the picker open and starts its ten seconds again. Time passes only through harness steps, so the
 * tests write seconds as step counts.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "game/core/PlayerData.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "game/services/SoundManager.h"
#include "game/social/GridItem.h"
#include "game/social/GridPanelsManager.h"
#include "game/social/GridScrollPanel.h"
#include "game/social/LocalCanvas.h"
#include "game/social/SocialButton.h"
#include "game/ui/GameManager.h"
#include "game/world/CharAnimController.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

constexpr int Location = 1;
// Turns seconds into step counts; the timing tests hold only while the harness advances by 1/60 s
// a step.
constexpr int FramesPerSecond = 60;

struct PickerRoom {
    GameHarness h;

    HarnessClient& Add(const std::string& name) {
        auto& c = h.AddClient(name);
        PlayerData::Of(c.App()).SetPlayerName(name);
        EXPECT_TRUE(h.ConnectAll());
        EXPECT_TRUE(h.EnterLocation(c, Location));
        // Waits for the picker as well as the player's own avatar, because the tests use both
        // without checking for null.
        EXPECT_TRUE(h.StepUntil([&] { return Picker(c) != nullptr && Avatar(c, Actor(c)) != nullptr; }));
        h.Step(10);
        return c;
    }

    static int Actor(HarnessClient& c) { return NetworkManager::Instance(c.App())->LocalActorNumber(); }

    static GridPanelsManager* Picker(HarnessClient& c) {
        GameManager* menu = GameManager::Instance(c.App());
        return menu ? menu->GridPanels() : nullptr;
    }

    // Searches the avatars that `on` has for the one whose view belongs to `owner`. A negative
    // character id is passed over, so an avatar without its character counts as absent and the
    // result is null.
    static PlayerManager* Avatar(HarnessClient& on, int owner) {
        for (PlayerManager* p : on.App().FindObjectsOfType<PlayerManager>()) {
            if (p->View() && p->View()->OwnerActor() == owner && p->CharId() >= 0) {
                return p;
            }
        }
        return nullptr;
    }

    // The ASSERT macros need a function returning void, and they leave only this helper: after a
    // failure the calling test goes on.
    static void Press(HarnessClient& c, const std::string& path) {
        engine::GameObject* o = engine::FindUiObject(c.App(), path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->GetComponent<engine::Button>()->Click()) << path;
    }

    static SocialButton& Opener(HarnessClient& c, const std::string& name) {
        return *engine::FindUiObject(c.App(), "Game/SocialButtons/" + name)->GetComponent<SocialButton>();
    }
};

// Counts the emoji marks now hanging on the canvas over `of`, as seen by `on`. The avatar of `of`
// must already have its character there.
int EmojiOver(HarnessClient& on, HarnessClient& of) {
    int count = 0;
    LocalCanvas* canvas = PickerRoom::Avatar(on, PickerRoom::Actor(of))->WorldCanvas();
    for (engine::Transform* child : canvas->CanvasTransform()->Children()) {
        count += child->Owner().Name() == "Emoji mark" ? 1 : 0;
    }
    return count;
}

TEST(EmojiPicker, ThreeTapsOnOneEmojiShowThreeEmojiToTheRoom) {
    PickerRoom r;
    auto& ann = r.Add("Ann");
    auto& bob = r.Add("Bob");
    PickerRoom::Press(ann, "Game/SocialButtons/EmojiButton");
    GridPanelsManager& picker = *PickerRoom::Picker(ann);
    ASSERT_TRUE(picker.IsOpen());
    GridScrollPanel& grid = *picker.EmojiPanel();
    ASSERT_TRUE(grid.Object().ActiveSelf());
    EXPECT_FALSE(picker.AnimPanel()->Object().ActiveSelf());
    ASSERT_EQ(grid.Items().size(), 32u);
    EXPECT_EQ(grid.Items()[5]->Index(), 5);
    // The item's picture is its first child, and its sprite name carries the item's index, so item
    // 5 must show Emoji_5.
    EXPECT_EQ(grid.Items()[5]
                  ->Object()
                  .GetTransform()
                  .Children()
                  .front()
                  ->Owner()
                  .GetComponent<engine::Image>()
                  ->sprite,
              "Emoji_5");
    EXPECT_EQ(engine::FindUiObject(ann.App(), "Game/Picker/Frame/Title")->GetComponent<engine::Text>()->text,
              "Emoji");

    SoundManager* sounds = SoundManager::Instance(ann.App());
    ASSERT_NE(sounds, nullptr);
    int pops = 0;
    // Counts requests through the Play event. Looking at the audio source would not do, since a
    // sound asked for again restarts, and three taps would look like one playing sound.
    const engine::Connection heard = sounds->Play.Subscribe(
        [&](SoundManager::SoundName name) { pops += name == SoundManager::SoundName::Pop ? 1 : 0; });
    // The three taps come with no step between them, so each must produce its own emoji even
    // within one frame.
    for (int i = 0; i < 3; ++i) {
        grid.Items()[5]->Object().GetComponent<engine::Button>()->Click();
    }
    EXPECT_EQ(pops, 3) << "each tap pops";
    // The marks must be on Bob's canvas at the same time; three shown one after another would not
    // reach this count.
    ASSERT_TRUE(r.h.StepUntil([&] { return EmojiOver(bob, ann) == 3; }, 30)) << "three emoji at once";
    EXPECT_TRUE(picker.IsOpen()) << "the picker stays open after a tap";
}

TEST(EmojiPicker, ClosesTenSecondsAfterTheLastTapAndFreesTheButtons) {
    PickerRoom r;
    auto& ann = r.Add("Ann");
    GridPanelsManager& picker = *PickerRoom::Picker(ann);
    PickerRoom::Press(ann, "Game/SocialButtons/EmojiButton");
    EXPECT_TRUE(PickerRoom::Opener(ann, "EmojiButton").IsActive());
    EXPECT_TRUE(PickerRoom::Opener(ann, "AnimButton").IsLocked());

    // The tap comes 9 s after opening, and 9 s later the picker is 18 s old but still open,
    // because the count started again at the tap. One more second and 10 steps pass the tenth
    // second after the tap, and it closes.
    r.h.Step(9 * FramesPerSecond);
    ASSERT_TRUE(picker.IsOpen());
    picker.EmojiPanel()->Items()[0]->Object().GetComponent<engine::Button>()->Click();
    r.h.Step(9 * FramesPerSecond);
    EXPECT_TRUE(picker.IsOpen()) << "a tap at second 9 gives ten more seconds";
    r.h.Step(FramesPerSecond + 10);
    EXPECT_FALSE(picker.IsOpen());
    EXPECT_FALSE(picker.EmojiPanel()->Object().ActiveSelf());
    for (const char* name : {"EmojiButton", "AnimButton"}) {
        EXPECT_FALSE(PickerRoom::Opener(ann, name).IsActive()) << name;
        EXPECT_FALSE(PickerRoom::Opener(ann, name).IsLocked()) << name;
    }
}

TEST(EmojiPicker, TheAnimationGridReplacesTheEmojiGridWithItsOwnCount) {
    PickerRoom r;
    auto& ann = r.Add("Ann");
    GridPanelsManager& picker = *PickerRoom::Picker(ann);
    PickerRoom::Press(ann, "Game/SocialButtons/EmojiButton");
    // Five seconds are used up on the emoji grid, so that the check below can tell a fresh count
    // from one carried over.
    r.h.Step(5 * FramesPerSecond);
    PickerRoom::Press(ann, "Game/SocialButtons/AnimButton");
    EXPECT_FALSE(picker.EmojiPanel()->Object().ActiveSelf());
    ASSERT_TRUE(picker.AnimPanel()->Object().ActiveSelf());
    EXPECT_TRUE(PickerRoom::Opener(ann, "AnimButton").IsActive());
    EXPECT_TRUE(PickerRoom::Opener(ann, "EmojiButton").IsLocked());
    PickerRoom::Press(ann, "Game/SocialButtons/AnimButton");
    EXPECT_TRUE(PickerRoom::Opener(ann, "AnimButton").IsActive()) << "a second tap leaves the look";
    EXPECT_TRUE(PickerRoom::Opener(ann, "EmojiButton").IsLocked());

    // By now 11 s have passed since the picker opened, but only 6 s since the animation grid
    // appeared. A count shared by the two grids would have closed it at 10 s.
    r.h.Step(6 * FramesPerSecond);
    EXPECT_TRUE(picker.IsOpen()) << "the animation grid counts its own ten seconds";
    picker.AnimPanel()->Items()[1]->Object().GetComponent<engine::Button>()->Click();
    r.h.Step(2);
    EXPECT_TRUE(PickerRoom::Avatar(ann, PickerRoom::Actor(ann))->Anim()->IsDelay())
        << "the avatar plays the animation and the controls wait for its end";
    // Closes the picker by hand, with the ten seconds since the last tap far from over.
    PickerRoom::Press(ann, "Game/Picker/Frame/CloseButton");
    EXPECT_FALSE(picker.IsOpen());
}

}  // namespace
}  // namespace game
