/*
 * Puts several clients in one location and checks blocking by what each of them shows. A block
 * made by one player must hide avatars, chat lines and emoji between the two, while a third player
 * notices nothing. The block is stored by user id in the blocker's data folder, so it holds when
 * that player returns as a new client. A damaged block file is tested on BlockList directly,
 * without entering a room.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/ui/TextMarkup.h"
#include "game/core/PlayerData.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "game/social/BlockController.h"
#include "game/social/BlockList.h"
#include "game/social/Chat.h"
#include "game/social/ChatBox.h"
#include "game/social/LocalCanvas.h"
#include "game/ui/GameManager.h"
#include "harness/ClientQueries.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

constexpr int Location = 1;

// Whether `on` sees `of`'s avatar body and overhead canvas (title and emoji).
bool Sees(HarnessClient& on, HarnessClient& of) {
    // Needs the body and the canvas both active, and is also false while the avatar does not exist
    // yet. A test that expects "hidden" must therefore first make sure that the avatar is there.
    PlayerManager* avatar = AvatarOf(on, Actor(of));
    return avatar && avatar->CharModel() && avatar->CharModel()->ActiveSelf() &&
           avatar->WorldCanvas()->CanvasTransform()->Owner().ActiveSelf();
}

bool ChatHas(HarnessClient& on, const std::string& text) {
    for (const std::string& line : Chat::Instance(on.App())->FullBox()->ShownTexts()) {
        // Markup is removed and just the end compared, so the sender's name and the colour in
        // front of the text do not matter.
        if (engine::StripMarkup(line).ends_with(text)) {
            return true;
        }
    }
    return false;
}

struct Room {
    GameHarness h;

    HarnessClient& Add(const std::string& name, testing::ClientSetup setup = {}) {
        auto& c = h.AddClient(name, setup);
        PlayerData::Of(c.App()).SetPlayerName(name);
        Enter(c);
        return c;
    }
    void Enter(HarnessClient& c) {
        EXPECT_TRUE(h.ConnectAll());
        EXPECT_TRUE(h.EnterLocation(c, Location));
        EXPECT_TRUE(h.StepUntil([&] { return Chat::Instance(c.App()) != nullptr; }));
        // Chat existing says nothing about the other avatars, so some more steps let the room
        // settle.
        h.Step(30);
    }
};

TEST(Block, ABlockedPlayerVanishesBothWaysTheirLinesStayOutAndTheBlockOutlivesARestart) {
    Room r;
    auto& ann = r.Add("Ann");
    auto& eve = r.Add("Eve");
    auto& bob = r.Add("Bob");
    // Both must be visible first; otherwise the wait for "hidden" below could succeed before the
    // block had done anything.
    ASSERT_TRUE(r.h.StepUntil([&] { return Sees(ann, eve) && Sees(eve, ann); }));

    BlockController::Instance(ann.App())->BlockPlayer(Actor(eve));
    ASSERT_TRUE(r.h.StepUntil([&] { return !Sees(ann, eve) && !Sees(eve, ann); }, 120)) << "hidden both ways";
    EXPECT_TRUE(Sees(bob, eve)) << "others still see Eve";
    EXPECT_TRUE(GameManager::Instance(ann.App())->IsPlayerBanned(Actor(eve))) << "nor hears her";
    EXPECT_TRUE(GameManager::Instance(eve.App())->IsPlayerBanned(Actor(ann))) << "and Eve hears Ann no more";

    Chat::Instance(eve.App())->SendChatMessage("you can't hide");
    // Shown on Eve's own avatar after the block, so that its arrival at Ann could wrongly switch
    // the hidden canvas back on; the check on Sees below would catch that.
    AvatarOf(eve, Actor(eve))->ShowEmoji(2);
    r.h.Step(10);
    EXPECT_FALSE(ChatHas(ann, "you can't hide"));
    // Bob's copy proves that the line was really sent, which gives its absence at Ann a meaning.
    EXPECT_TRUE(ChatHas(bob, "you can't hide"));
    EXPECT_FALSE(Sees(ann, eve)) << "nor does Eve's emoji show over a hidden canvas";

    // Ann plays again later: the block is kept by user id in her data folder.
    const auto annFolder = ann.dataDir;
    r.h.RemoveClient(ann);
    r.h.Step(30);
    testing::ClientSetup again;
    again.dataDir = annFolder;
    auto& back = r.Add("Ann", again);
    // Waits for the avatar to exist, since Sees is false without one; after that, false can only
    // mean that it is hidden.
    ASSERT_TRUE(r.h.StepUntil([&] { return AvatarOf(back, Actor(eve)) != nullptr; }));
    r.h.Step(90);
    EXPECT_FALSE(Sees(back, eve));
    BlockController::Instance(back.App())->UnblockPlayer(Actor(eve));
    ASSERT_TRUE(r.h.StepUntil([&] { return Sees(back, eve) && Sees(eve, back); }, 120))
        << "unblocking shows both";
}

TEST(Block, AnUnreadableBlockFileIsKeptAsideAndNobodyIsBlocked) {
    GameHarness h;
    auto& ann = h.AddClient("Ann");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // list below reads it.
    std::ofstream(ann.dataDir / BlockList::FileName) << "{not json";
    BlockList list(ann.App());
    EXPECT_TRUE(list.Blocked().empty());
    EXPECT_TRUE(ann.App().GetLog().Contains("is unreadable; kept as"));
    list.Block("someone");
    // A second list reads what the first one wrote, which shows that blocking works again after
    // the damaged file was put aside.
    BlockList reread(ann.App());
    EXPECT_TRUE(reread.IsBlocked("someone"));
}

}  // namespace
}  // namespace game
