/*
 * Drives several clients through one park room for the flag tests. A move is made on the avatar's
 * own client and frames are stepped so that the others receive it. The player list is the shared
 * state: Add appends, Leave erases, and the waits cover the clients in it. Its order also gives
 * each player a place on the marker. Add has to come first for a client, because the other helpers
 * dereference its marker and managers without a check.
 */
#include "FlagTestRoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/core/PlayerData.h"
#include "game/net/NetworkView.h"
#include "multiplayer/client/RelayClient.h"

namespace game::testing {

PlayerManager* FlagTestRoom::AvatarOf(HarnessClient& on, int ownerActor) {
    for (PlayerManager* p : on.App().FindObjectsOfType<PlayerManager>()) {
        // A view with id 0 does not count as a networked avatar, so it is passed over even when
        // the owner matches.
        if (p->View() && p->View()->OwnerActor() == ownerActor && p->View()->ViewId() != 0) {
            return p;
        }
    }
    return nullptr;
}

// The first client is the one looked at and the second is the one whose avatar is meant; passing
// one client twice gives the player's own controller.
FlagGameController* FlagTestRoom::ControllerOf(HarnessClient& on, HarnessClient& of) {
    PlayerManager* avatar = AvatarOf(on, Actor(of));
    return avatar ? avatar->Object().GetComponent<FlagGameController>() : nullptr;
}

// The order of the results is kept, so the front element is the current leader on that client.
std::vector<int> FlagTestRoom::ResultActors(HarnessClient& c) {
    std::vector<int> actors;
    for (const PlayerResult& r : Manager(c).Results()) {
        actors.push_back(r.ActorNumber);
    }
    return actors;
}

HarnessClient& FlagTestRoom::Add(const std::string& name, int characterIndex) {
    auto& c = h.AddClient(name);
    PlayerData::Of(c.App()).SetPlayerName("Player " + name);
    PlayerData::Of(c.App()).SetCharacterIndex(characterIndex);
    // The client is listed before the waits, so the check below covers it both as viewer and as
    // avatar.
    players.push_back(&c);
    EXPECT_TRUE(h.StepUntil([&] { return Net(c).IsConnectedAndReady(); }));
    Net(c).JoinOrCreateLocation(Park);
    EXPECT_TRUE(h.StepUntil([&] {
        for (HarnessClient* on : players) {
            if (!Net(*on).InRoom() || on->App().ActiveSceneIndex() != Park ||
                !FlagGameMarker::Instance(on->App())) {
                return false;
            }
            // Each client is checked against each avatar, its own included: four players make 16
            // pairs. One missing copy keeps the wait going.
            for (HarnessClient* of : players) {
                if (!ControllerOf(*on, *of)) {
                    return false;
                }
            }
        }
        return true;
    })) << name
        << " should be in the park and see every avatar";
    return c;
}

void FlagTestRoom::MoveTo(HarnessClient& c, const glm::vec3& position) {
    PlayerManager* own = AvatarOf(c, Actor(c));
    // A failed ASSERT returns from this helper alone; the calling test carries on with the failure
    // recorded.
    ASSERT_NE(own, nullptr);
    own->GetTransform().SetPosition(position);
    h.Step(2);
}

void FlagTestRoom::Approach(HarnessClient& c, const glm::vec3& target) {
    const glm::vec3 marker = Marker(c).GetTransform().Position();
    glm::vec3 outward(target.x - marker.x, 0, target.z - marker.z);
    // Within 1 cm of the marker (squared length 1e-4) there is no usable direction to normalize,
    // so the x axis stands in.
    outward = glm::dot(outward, outward) > 1e-4f ? glm::normalize(outward) : glm::vec3(1, 0, 0);
    // sideways when the way out would end in a wall
    const glm::vec3 aside = glm::vec3(target.x, 0.05f, target.z) + outward * 1.8f;
    const bool inside = std::abs(aside.x) < 16.0f && std::abs(aside.z) < 16.0f;
    // Swapping x and z and negating one turns the direction by 90 degrees: (1, 0, 0) becomes (0,
    // 0, 1).
    MoveTo(c, inside ? aside
                     : glm::vec3(target.x, 0.05f, target.z) + glm::vec3(-outward.z, 0, outward.x) * 1.8f);
    // Gives the remote copies 40 frames to finish sliding before the last short step.
    h.Step(40);
    MoveTo(c, glm::vec3(target.x, 0.05f, target.z) +
                  (inside ? outward : glm::vec3(-outward.z, 0, outward.x)) * 0.4f);
}

void FlagTestRoom::StepOnMarker(HarnessClient& c) {
    // A spot of its own for each player: avatars on one point push each other off.
    const auto index = static_cast<float>(std::find(players.begin(), players.end(), &c) - players.begin());
    // Steps of 1.3 radians on a circle of 1.1 m keep neighbours in the list about 1.3 m apart.
    const glm::vec3 spot(std::cos(index * 1.3f) * 1.1f, 0.05f, std::sin(index * 1.3f) * 1.1f);
    MoveTo(c, Marker(c).GetTransform().Position() + spot);
    EXPECT_TRUE(Marker(c).PlayerIn()) << c.name << " should stand on the marker";
}

void FlagTestRoom::StepOffMarker(HarnessClient& c) {
    // Beside the park's centre, not on it: a floor hit at the world origin counts as no floor, and an
    // avatar standing there would switch between falling and landing every frame.
    MoveTo(c, glm::vec3(0.6f, 0.05f, 0.6f));
    EXPECT_FALSE(Marker(c).PlayerIn()) << c.name << " should have left the marker";
}

bool FlagTestRoom::StateEverywhere(GameState state, int maxFrames) {
    return h.StepUntil(
        [&] {
            // The state must hold on all listed clients in the same frame; having passed through
            // it at different times is not enough.
            for (HarnessClient* c : players) {
                if (Marker(*c).State() != state) {
                    return false;
                }
            }
            return true;
        },
        maxFrames);
}

bool FlagTestRoom::StartMatch(const std::vector<HarnessClient*>& onMarker) {
    for (HarnessClient* c : onMarker) {
        StepOnMarker(*c);
    }
    // 15 s of frames cover the 10 s countdown. Players who are not on the marker are waited for as
    // well.
    return StateEverywhere(GameState::Started, 60 * 15);
}

void FlagTestRoom::Leave(HarnessClient& c) {
    Net(c).Client()->LeaveRoom();
    // Taken off the list so that later waits do not look for a marker on a client that has left
    // the room. The client itself stays in the harness.
    std::erase(players, &c);
    h.Step(3);
}

}  // namespace game::testing
