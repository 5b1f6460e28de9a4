#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/net/NetworkManager.h"
#include "game/net/NetworkObjects.h"
#include "game/net/NetworkView.h"
#include "game/net/RelayLink.h"
#include "harness/ClientQueries.h"
#include "harness/GameHarness.h"
#include "multiplayer/client/RelayClient.h"

namespace game {
namespace {

namespace mpp = mp::protocol;
using testing::GameHarness;
using testing::HarnessClient;

constexpr int Location = 2;

NetworkObjects& Objects(HarnessClient& c) {
    return *NetworkObjects::Of(c.App());
}

// Every announcement one client hears, in arrival order.
struct Announcements : mp::client::IRelayListener {
    std::vector<mpp::ObjectCreated> heard;
    void OnObjectInstantiated(const mpp::ObjectCreated& created) override { heard.push_back(created); }
};

std::string TokenOf(const mpp::ObjectCreated& created) {
    const mpp::Value* token = created.data.At(1);
    return token && token->IsString() ? token->AsString() : "";
}

std::string Hex(std::uint64_t draw) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(draw));
    return text;
}

testing::ClientSetup Drawing(std::shared_ptr<std::uint64_t> counter) {
    testing::ClientSetup setup;
    setup.unguessable = [counter] { return (*counter)++; };
    return setup;
}

// The joiner's draws come from a counter the test reads, so the attacker below knows every token before
// it is used: the refusal must rest on the relay's stamp of the creator, not on luck.
struct Room {
    Announcements joinerHears;  // outlives the harness, which holds the client that calls it
    std::shared_ptr<std::uint64_t> nextDraw = std::make_shared<std::uint64_t>(0x5eed0000);
    GameHarness h;
    HarnessClient& master = h.AddClient("master", Drawing(std::make_shared<std::uint64_t>(1)));
    HarnessClient& joiner = h.AddClient("joiner", Drawing(nextDraw));

    Room() { RelayLink::Of(joiner.App())->Client().AddListener(&joinerHears); }
    ~Room() { RelayLink::Of(joiner.App())->Client().RemoveListener(&joinerHears); }

    int MasterActor() { return Net(master).LocalActorNumber(); }
    int JoinerActor() { return Net(joiner).LocalActorNumber(); }
    std::string NextToken() const { return Hex(*nextDraw); }

    // The master announces an avatar carrying the joiner's actor and its next token.
    void ForgeFor(int joinerActor) {
        Net(master).Client()->Instantiate(
            "Avatar", {0, 0, 0}, {0, 0, 0, 1}, false,
            mpp::ValueArray{mpp::Value(static_cast<std::int32_t>(joinerActor)), mpp::Value(NextToken())});
    }

    const mpp::ObjectCreated* Heard(int creator, const std::string& token) const {
        for (const auto& c : joinerHears.heard) {
            if (c.creatorActor == creator && TokenOf(c) == token) {
                return &c;
            }
        }
        return nullptr;
    }
};

// A forged announcement used to take over a joiner's avatar: the pending avatar bound to any announcement
// naming the joiner and a token of 1, 2, ..., so the attacker's calls, states and destroy drove it.
TEST(ForgedAnnouncement, AGuessedTokenAheadOfTheRealOneLeavesTheJoinersAvatarItsOwn) {
    Room r;
    ASSERT_TRUE(r.h.ConnectAll());
    ASSERT_TRUE(r.h.EnterLocation(r.master, Location));
    Net(r.joiner).JoinOrCreateLocation(Location);
    // Each frame the master steps before the joiner, so its guess reaches the relay first, also in the
    // frame where the joiner's scene loads and its avatar is announced.
    engine::Ref<NetworkView> avatar;  // the joiner's own avatar, from the moment it is announced
    ASSERT_TRUE(r.h.StepUntil([&] {
        for (NetworkView* v : r.joiner.App().FindObjectsOfType<NetworkView>()) {
            const bool pending = v->ViewId() == 0 && v->TemplateName() == "Avatar" && v->IsMine();
            avatar = !avatar.Get() && pending ? v : avatar.Get();
        }
        if (avatar.Get() && avatar->ViewId() != 0) {
            return true;
        }
        if (Net(r.joiner).InRoom()) {
            r.ForgeFor(r.JoinerActor());
        }
        return false;
    }));
    ASSERT_NE(avatar.Get(), nullptr);

    const mpp::ObjectCreated* real = nullptr;
    for (const auto& c : r.joinerHears.heard) {
        real = c.creatorActor == r.JoinerActor() ? &c : real;
    }
    ASSERT_NE(real, nullptr);
    const mpp::ObjectCreated* forged = r.Heard(r.MasterActor(), TokenOf(*real));
    ASSERT_NE(forged, nullptr) << "the master's guess of token " << TokenOf(*real)
                               << " never reached the joiner";
    EXPECT_LT(forged, real) << "the guess came after the real announcement, so it proved nothing";

    EXPECT_EQ(avatar->ViewId(), real->viewId);
    EXPECT_EQ(avatar->OwnerActor(), r.JoinerActor());
    NetworkView* copy = Objects(r.joiner).Find(forged->viewId);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, avatar.Get());
    EXPECT_EQ(copy->OwnerActor(), r.MasterActor());

    // The attacker removes what it announced; the joiner's avatar stays.
    for (const auto& c : r.joinerHears.heard) {
        const mpp::Value* named = c.data.At(0);
        if (c.creatorActor == r.MasterActor() && named && named->GetInt() == r.JoinerActor()) {
            Net(r.master).Client()->Destroy(c.viewId);
        }
    }
    r.h.Step(5);
    EXPECT_EQ(Objects(r.joiner).Find(forged->viewId), nullptr);
    EXPECT_EQ(Objects(r.joiner).Find(real->viewId), avatar.Get());
    EXPECT_FALSE(avatar->Object().IsDestroyPending());
}

TEST(ForgedAnnouncement, ACopyNamingAnotherCreatorNeverBindsThePendingObject) {
    Room r;
    ASSERT_TRUE(r.h.ConnectAll());
    ASSERT_TRUE(r.h.EnterLocation(r.master, Location));
    ASSERT_TRUE(r.h.EnterLocation(r.joiner, Location));
    const std::string token = r.NextToken();
    NetworkView* pending = Objects(r.joiner).Instantiate("Avatar", {1, 0, 1}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(pending, nullptr);

    // What the real announcement will say, as another member would have copied it, but stamped with
    // the copier as its creator.
    mpp::ObjectCreated copied{
        900,
        r.MasterActor(),
        "Avatar",
        {1, 0, 1},
        {0, 0, 0, 1},
        mpp::ValueArray{mpp::Value(static_cast<std::int32_t>(r.JoinerActor())), mpp::Value(token)},
        false,
        r.MasterActor()};
    Objects(r.joiner).OnObjectInstantiated(copied);
    EXPECT_EQ(pending->ViewId(), 0) << "the copy bound the pending object";

    ASSERT_TRUE(r.h.StepUntil([&] { return pending->ViewId() != 0; }));
    const mpp::ObjectCreated* real = r.Heard(r.JoinerActor(), token);
    ASSERT_NE(real, nullptr) << "the joiner's own announcement should carry token " << token;
    EXPECT_EQ(pending->ViewId(), real->viewId);
    EXPECT_TRUE(pending->IsMine());
    ASSERT_NE(Objects(r.joiner).Find(900), nullptr);
    EXPECT_NE(Objects(r.joiner).Find(900), pending);
}

}  // namespace
}  // namespace game
