/*
 * Two clients share a location, and the tests check which avatars show the level-up burst on which
 * client. Each client holds its own copy of both avatars, so a burst is looked up by client and by
 * actor. A real level change has to travel through the room to the other client, while the debug
 * keys must stay on the client where they are pressed.
 */
#include "game/effects/PlayerFX.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input/InputState.h"
#include "game/core/PlayerData.h"
#include "game/effects/DebugKeys.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "game/services/SoundManager.h"
#include "harness/ClientQueries.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

constexpr int Location = 1;
constexpr const char* Burst = "Level up fx";

// Counts direct children by name, so a burst attached deeper would be missed. The avatar must not
// be null.
int BurstsOn(PlayerManager* avatar) {
    int count = 0;
    for (const engine::Transform* child : avatar->GetTransform().Children()) {
        count += child->Owner().Name() == Burst ? 1 : 0;
    }
    return count;
}

// The harness is declared first because the two client references are initialised from it, in
// order of declaration.
struct TwoInALocation {
    GameHarness h;
    HarnessClient& a = h.AddClient("a");
    HarnessClient& b = h.AddClient("b");

    // Kept out of the constructor because ASSERT needs a function returning void. A failure only
    // leaves SetUp, so tests wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    void SetUp() {
        ASSERT_TRUE(h.EnterLocation(a, Location));
        ASSERT_TRUE(h.EnterLocation(b, Location));
        ASSERT_TRUE(h.StepUntil([&] {
            return AvatarOf(a, Actor(a)) && AvatarOf(a, Actor(b)) && AvatarOf(b, Actor(a)) &&
                   AvatarOf(b, Actor(b));
        }));
    }
};

TEST(PlayerFX, ALevelUpBurstsAroundThatAvatarOnEveryClientAndFadesAway) {
    TwoInALocation l;
    ASSERT_NO_FATAL_FAILURE(l.SetUp());
    std::vector<SoundManager::SoundName> heard;
    auto* sounds = SoundManager::Instance(l.b.App());
    ASSERT_NE(sounds, nullptr);
    // Subscribed on the watching client before the level changes, so the sound of another player's
    // level-up is caught.
    auto listening =
        sounds->Play.Subscribe([&heard](SoundManager::SoundName name) { heard.push_back(name); });
    PlayerData::Of(l.a.App()).SetLevel(PlayerData::Of(l.a.App()).Level() + 1);
    ASSERT_TRUE(l.h.StepUntil([&] { return BurstsOn(AvatarOf(l.b, Actor(l.a))) == 1; }))
        << "the other player sees it";
    EXPECT_EQ(BurstsOn(AvatarOf(l.a, Actor(l.a))), 1) << "and so does the leveller";
    EXPECT_EQ(BurstsOn(AvatarOf(l.b, Actor(l.b))), 0) << "only on the leveller's avatar";
    EXPECT_EQ(std::count(heard.begin(), heard.end(), SoundManager::SoundName::LevelUp), 1)
        << "with the level-up sound, once";
    l.h.Step(200);
    EXPECT_EQ(BurstsOn(AvatarOf(l.a, Actor(l.a))), 0) << "the sparks end and take the burst with them";
}

TEST(PlayerFX, DebugKeysPlayTheBurstAndToggleTheMarksOnTheLocalAvatarOnly) {
    if (!DebugKeysEnabled) {
        GTEST_SKIP() << "release build: no debug keys";
    }
    TwoInALocation l;
    ASSERT_NO_FATAL_FAILURE(l.SetUp());
    // One step sees the key down and one sees it up again. Without the second, pressing Key M
    // twice in a row could not count as two presses.
    auto press = [&](const char* key) {
        engine::InputState::Of(l.a.App()).PressButton(key);
        l.h.Step();
        engine::InputState::Of(l.a.App()).ReleaseButton(key);
        l.h.Step();
    };
    // Both components are taken from the first client's app: its own avatar and its copy of the
    // other player's.
    auto* own = AvatarOf(l.a, Actor(l.a))->Object().GetComponent<PlayerFX>();
    auto* other = AvatarOf(l.a, Actor(l.b))->Object().GetComponent<PlayerFX>();
    ASSERT_NE(own, nullptr);
    press("Key L");
    EXPECT_EQ(BurstsOn(AvatarOf(l.a, Actor(l.a))), 1);
    EXPECT_EQ(BurstsOn(AvatarOf(l.a, Actor(l.b))), 0);
    EXPECT_EQ(BurstsOn(AvatarOf(l.b, Actor(l.a))), 0) << "a local test, not sent to the room";
    press("Key E");
    press("Key M");
    EXPECT_TRUE(own->IsExtraExpFXActive());
    EXPECT_TRUE(own->IsExtraMoneyFXActive());
    EXPECT_FALSE(other->IsExtraExpFXActive());
    // The second press turns the money mark off again.
    press("Key M");
    EXPECT_FALSE(own->IsExtraMoneyFXActive());

    press("Key H");
    EXPECT_TRUE(l.a.App().GetLog().Contains("Height of Avatar")) << "the mesh height aid answers H";
}

}  // namespace
}  // namespace game
