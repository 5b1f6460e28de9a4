/*
 * Checks the canvas over an avatar's head as different clients see it: title, voice and ad icons,
 * emoji and height. Every client has its own copy of every avatar, so helpers take two clients,
 * the one looking and the one looked at. A test acts on the owner's copy or the owner's data,
 * steps the harness until the change reaches another client, and compares both views. Room brings
 * players into one location and returns only when all of them see each other.
 */
#include "game/social/LocalCanvas.h"

#include <gtest/gtest.h>

#include "engine/input/InputState.h"
#include "engine/ui/Image.h"
#include "game/core/PlayerData.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "game/net/Spawner.h"
#include "game/services/AdsManager.h"
#include "harness/ClientQueries.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

constexpr int Location = 1;
// The complete marked-up title for level 7 and the name Ann. The name sits inside noparse so that
// tags in it are shown as plain text.
constexpr const char* GoldSeven = "<color=#fac004>7</color> <noparse>Ann</noparse>";

// The overhead canvas of `of`'s avatar as `on` sees it.
LocalCanvas* CanvasOf(HarnessClient& on, HarnessClient& of) {
    // Null until the avatar and its canvas exist on the looking client, which is what lets
    // Room::Add poll for them.
    PlayerManager* avatar = AvatarOf(on, Actor(of));
    return avatar ? avatar->WorldCanvas() : nullptr;
}

// The placeholder lets a missing canvas fail the comparison with a readable value instead of a
// null access.
std::string TitleOf(HarnessClient& on, HarnessClient& of) {
    LocalCanvas* canvas = CanvasOf(on, of);
    return canvas && canvas->NameText() ? canvas->NameText()->text : "<no canvas>";
}

// A missing object counts as hidden, so a check that expects false also passes when the object is
// not there at all.
bool Shown(engine::GameObject* o) {
    return o && o->ActiveSelf();
}

// Players in one location, each seeing every avatar with its model built.
struct Room {
    GameHarness h;
    std::vector<HarnessClient*> players;

    HarnessClient& Add(const std::string& name, int level) {
        auto& c = h.AddClient(name);
        // Name and level are set before the player enters the location, so the avatar can start
        // with the right title.
        PlayerData::Of(c.App()).SetPlayerName(name);
        PlayerData::Of(c.App()).SetLevel(level);
        players.push_back(&c);
        EXPECT_TRUE(h.ConnectAll());
        EXPECT_TRUE(h.EnterLocation(c, Location)) << name << " should be in the location";
        // Checks every pair, own avatars included: with three players that is nine canvases.
        // Earlier players are checked again because they must see the newcomer too.
        EXPECT_TRUE(h.StepUntil([&] {
            for (auto* on : players) {
                for (auto* of : players) {
                    if (!CanvasOf(*on, *of)) {
                        return false;
                    }
                }
            }
            return true;
        })) << "everyone should see "
            << name << "'s avatar";
        h.Step(5);
        return c;
    }
};

TEST(LocalCanvas, OthersSeeTheTitleJoinersTooButNeverTheOwner) {
    Room r;
    auto& ann = r.Add("Ann", 7);
    auto& bob = r.Add("Bob", 0);
    auto& joiner = r.Add("Cy", 3);

    EXPECT_EQ(TitleOf(bob, ann), GoldSeven) << "the level in gold, a space, the name";
    EXPECT_EQ(TitleOf(ann, bob), "<noparse>Bob</noparse>") << "level 0 shows the bare name";
    EXPECT_EQ(TitleOf(joiner, ann), GoldSeven) << "a joiner gets the title the room kept";
    EXPECT_EQ(TitleOf(joiner, bob), "<noparse>Bob</noparse>");
    EXPECT_EQ(TitleOf(ann, joiner), "<color=#fac004>3</color> <noparse>Cy</noparse>");

    // Of the nine pairs, the three where a player looks at their own avatar must have the name
    // panel hidden and the other six must have it shown.
    for (auto* on : r.players) {
        for (auto* of : r.players) {
            EXPECT_EQ(Shown(CanvasOf(*on, *of)->NamePanel()), on != of)
                << on->name << " looking at " << of->name << ": only the others' titles show";
        }
    }
}

TEST(LocalCanvas, LevelUpRetitlesTheAvatarEverywhere) {
    Room r;
    auto& ann = r.Add("Ann", 6);
    auto& bob = r.Add("Bob", 1);
    // Only Ann's own data changes; the new title has to travel to Bob's copy of her avatar. Cy
    // joins afterwards and must be given 7, not the 6 she entered with.
    PlayerData::Of(ann.App()).SetLevel(7);
    ASSERT_TRUE(r.h.StepUntil([&] { return TitleOf(bob, ann) == GoldSeven; })) << TitleOf(bob, ann);
    auto& joiner = r.Add("Cy", 0);
    EXPECT_EQ(TitleOf(joiner, ann), GoldSeven) << "the newest title is the one kept for joiners";
}

TEST(LocalCanvas, TitleTextByLevelAndName) {
    // The run count shows whether a name was parsed. With the tags in the name taken as text there
    // are still just two runs, whereas a size or colour tag that took effect would style the name
    // differently.
    struct Case {
        const char* name;
        int level;
        std::string nick;
        std::string shown;  // as read on screen
        std::size_t runs;   // the level's gold run and the name's one
    } cases[] = {
        {"level zero", 0, "Ann", "Ann", 1},
        {"negative level", -4, "Ann", "Ann", 1},
        {"level seven", 7, "Ann", "7 Ann", 2},
        // Guards against another player resizing or recolouring their label through their name, and
        // against a name that reads like markup being mangled.
        {"markup in the name", 2, "<size=400><color=red>Big</color></size>",
         "2 <size=400><color=red>Big</color></size>", 2},
        {"a heart", 3, "<3 you>", "3 <3 you>", 2},
    };
    Room r;
    auto& ann = r.Add("Ann", 0);
    // Ann's name panel is hidden on her own screen, but its text is still set and can be read.
    // Working on her own copy also means no steps are needed between the cases.
    LocalCanvas* canvas = CanvasOf(ann, ann);
    ASSERT_NE(canvas, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->SetPlayerTitle(c.nick, c.level);
        EXPECT_EQ(canvas->NameText()->PlainText(), c.shown);
        EXPECT_EQ(canvas->NameText()->Runs().size(), c.runs);
    }
}

TEST(LocalCanvas, VoiceButtonShowsTheOwnersIconToThemAndTheOthersIconToEveryoneElse) {
    Room r;
    auto& speaker = r.Add("Ann", 1);
    auto& listener = r.Add("Bob", 1);
    auto& input = engine::InputState::Of(speaker.App());
    // The order is the speaker's view of Mine and plain icon, then the listener's view of plain
    // and Mine icon. While the button is held this reads true, false, true, false: each side sees
    // exactly one.
    const auto icons = [&] {
        return std::vector<bool>{Shown(CanvasOf(speaker, speaker)->MineVoiceIcon()),
                                 Shown(CanvasOf(speaker, speaker)->VoiceIcon()),
                                 Shown(CanvasOf(listener, speaker)->VoiceIcon()),
                                 Shown(CanvasOf(listener, speaker)->MineVoiceIcon())};
    };

    input.PressButton("Voice");
    // The listener's icon depends on the network, so the test waits for that one before it reads
    // all four.
    ASSERT_TRUE(r.h.StepUntil([&] { return Shown(CanvasOf(listener, speaker)->VoiceIcon()); }));
    EXPECT_EQ(icons(), (std::vector<bool>{true, false, true, false}));

    input.ReleaseButton("Voice");
    ASSERT_TRUE(r.h.StepUntil([&] { return !Shown(CanvasOf(listener, speaker)->VoiceIcon()); }));
    EXPECT_EQ(icons(), (std::vector<bool>{false, false, false, false}));

    // This calls Bob's copy of Ann's avatar, which Bob does not own. The five steps give a wrongly
    // accepted request time to show.
    CanvasOf(listener, speaker)->CmdShowVoiceIcon(true);
    r.h.Step(5);
    EXPECT_EQ(icons(), (std::vector<bool>{false, false, false, false})) << "only the owner may ask";
}

TEST(LocalCanvas, AdIconReplacesTheVoiceIconUntilTheButtonIsPressedAgain) {
    Room r;
    auto& ann = r.Add("Ann", 1);
    auto& bob = r.Add("Bob", 1);
    // Two copies of the same avatar's canvas: requests go in through Ann's, and the results are
    // read mainly from Bob's.
    LocalCanvas& own = *CanvasOf(ann, ann);
    LocalCanvas& seen = *CanvasOf(bob, ann);

    own.CmdShowVoiceIcon(true);
    ASSERT_TRUE(r.h.StepUntil([&] { return Shown(seen.VoiceIcon()); }));
    own.CmdShowAdIcon(true);
    ASSERT_TRUE(r.h.StepUntil([&] { return Shown(seen.AdIcon()); }));
    EXPECT_FALSE(Shown(seen.VoiceIcon()));
    EXPECT_FALSE(Shown(own.MineVoiceIcon()));
    EXPECT_TRUE(bob.App().GetLog().Contains("Enable ad icon: True."));

    // Ending the ad clears the ad icon and nothing more; the voice icon that was on before it does
    // not come back by itself.
    own.CmdShowAdIcon(false);
    ASSERT_TRUE(r.h.StepUntil([&] { return !Shown(seen.AdIcon()); }));
    EXPECT_TRUE(bob.App().GetLog().Contains("Enable ad icon: False."));
    EXPECT_FALSE(Shown(seen.VoiceIcon())) << "the voice icon stays hidden";
}

TEST(LocalCanvas, TheOthersSeeTheAdIconWhileThePlayerWatchesAnAdvertisement) {
    Room r;
    auto& ann = r.Add("Ann", 1);
    auto& bob = r.Add("Bob", 1);
    AdsManager* ads = AdsManager::Instance(ann.App());
    ASSERT_NE(ads, nullptr);
    // Raising the events by hand takes the place of a real advertisement. Ann's screen holds two
    // avatars, so the count of one log line shows that Bob's did not react as well.
    ads->AdStartedEvent.Invoke();
    ASSERT_TRUE(r.h.StepUntil([&] { return Shown(CanvasOf(bob, ann)->AdIcon()); }));
    EXPECT_EQ(ann.App().GetLog().Count(engine::LogLevel::Info, "Ad started"), 1u)
        << "only Ann's own avatar acts";
    EXPECT_FALSE(Shown(CanvasOf(ann, bob)->AdIcon())) << "Bob's avatar on Ann's screen stays as it is";
    ads->AdEndedEvent.Invoke();
    ASSERT_TRUE(r.h.StepUntil([&] { return !Shown(CanvasOf(bob, ann)->AdIcon()); }));
    EXPECT_TRUE(ann.App().GetLog().Contains("Ad ended"));
}

TEST(LocalCanvas, EmojiSentQuicklyShowTogetherUnderTheCanvasThenGo) {
    Room r;
    auto& ann = r.Add("Ann", 1);
    auto& bob = r.Add("Bob", 1);
    AvatarOf(ann, Actor(ann))->ShowEmoji(3);
    // An index without a picture still creates its mark, with an empty sprite name, so two marks
    // are expected and not one.
    AvatarOf(ann, Actor(ann))->ShowEmoji(9999);
    // The canvas has other children too, so marks are picked by name. They come back in child
    // order, which the comparison expects to be the order of sending.
    const auto emojiOn = [&](HarnessClient& c) {
        std::vector<std::string> sprites;
        for (engine::Transform* child : CanvasOf(c, ann)->CanvasTransform()->Children()) {
            if (child->Owner().Name() == "Emoji mark") {
                sprites.push_back(child->Owner().GetComponent<engine::Image>()->sprite);
            }
        }
        return sprites;
    };
    ASSERT_TRUE(r.h.StepUntil([&] { return emojiOn(bob).size() == 2; }));
    EXPECT_EQ(emojiOn(bob), (std::vector<std::string>{"Emoji_3", ""})) << "an unknown index has no picture";
    EXPECT_EQ(emojiOn(ann).size(), 2u) << "the sender sees them too";

    // The steps must cover more than the two seconds an emoji lasts; a longer life or a shorter
    // step would need a larger number here.
    r.h.Step(150);
    EXPECT_TRUE(emojiOn(bob).empty()) << "each emoji removes itself after two seconds";
}

TEST(LocalCanvas, SitsAboveEachCharactersHeightOnEveryClient) {
    Room r;
    auto& ann = r.Add("Ann", 1);
    auto& bob = r.Add("Bob", 1);
    for (auto* on : r.players) {
        PlayerManager* avatar = AvatarOf(*on, Actor(ann));
        // Rules out a height of zero, with which the position check below would pass at a bare 0.2
        // and prove little.
        ASSERT_GT(avatar->GetCharHeight(), 0.5f);
        EXPECT_FLOAT_EQ(CanvasOf(*on, ann)->CanvasTransform()->LocalPosition().y,
                        0.2f + avatar->GetCharHeight())
            << on->name;
    }
    // The height passed in replaces the character's own: 0.2 + 1.0 gives 1.2. Only Bob's copy is
    // moved.
    CanvasOf(bob, ann)->ResetPosition(1.0f);
    EXPECT_FLOAT_EQ(CanvasOf(bob, ann)->CanvasTransform()->LocalPosition().y, 1.2f);
    EXPECT_FLOAT_EQ(CanvasOf(bob, ann)->CanvasTransform()->LocalPosition().x, 0.0f) << "x and z stay";
}

TEST(LocalCanvas, NoTitlesWhilePlayingUnconnected) {
    GameHarness h;
    testing::ClientSetup setup;
    // Set before the client is added, so it never connects and the avatar is spawned locally.
    setup.networkReachable = false;
    auto& c = h.AddClient("offline", setup);
    h.Step();
    c.App().LoadScene(Location);
    h.Step(2);
    auto* spawner = c.App().FindObjectOfType<Spawner>();
    ASSERT_NE(spawner, nullptr);
    spawner->Spawn(false);
    h.Step(2);
    auto* avatar = c.App().FindObjectsOfType<PlayerManager>().back();
    ASSERT_NE(avatar->WorldCanvas(), nullptr);
    EXPECT_FALSE(Shown(avatar->WorldCanvas()->NamePanel()));
    // No step runs between this call and the check, so the icon must already be on when the call
    // returns.
    avatar->WorldCanvas()->CmdShowVoiceIcon(true);
    EXPECT_TRUE(Shown(avatar->WorldCanvas()->MineVoiceIcon())) << "runs at once while not connected";
}

}  // namespace
}  // namespace game
