#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/activities/Flag.h"
#include "game/activities/FlagGameController.h"
#include "game/activities/FlagGameManager.h"
#include "game/activities/FlagGameMarker.h"
#include "game/net/NetworkManager.h"
#include "game/net/PlayerManager.h"
#include "harness/GameHarness.h"

namespace game::testing {

// Players of one room of the park (its marker needs 2 players, counts down 10 s, plays 90 s and puts
// the flag 6 m away), each with its avatar seen by everyone.
class FlagTestRoom {
public:
    static constexpr int Park = 1;

    GameHarness h;
    std::vector<HarnessClient*> players;

    // Adds a player who enters the park wearing that character and waits until every player sees every
    // avatar.
    HarnessClient& Add(const std::string& name, int characterIndex = 0);

    static NetworkManager& Net(HarnessClient& c) { return *NetworkManager::Instance(c.App()); }
    static int Actor(HarnessClient& c) { return Net(c).LocalActorNumber(); }
    static FlagGameMarker& Marker(HarnessClient& c) { return *FlagGameMarker::Instance(c.App()); }
    static FlagGameManager& Manager(HarnessClient& c) { return *FlagGameManager::Instance(c.App()); }
    static Flag* FlagOf(HarnessClient& c) { return Flag::Instance(c.App()); }
    // The avatar of a player as one client sees it.
    static PlayerManager* AvatarOf(HarnessClient& on, int ownerActor);
    static FlagGameController* ControllerOf(HarnessClient& on, HarnessClient& of);
    static std::vector<int> ResultActors(HarnessClient& c);

    // Puts a player's own avatar at a point of the ground (its client moves it; the others see it
    // with the next states).
    void MoveTo(HarnessClient& c, const glm::vec3& position);
    // Moves next to the target first and waits until everyone sees it there, then onto it: other
    // clients slide a remote avatar to its new place, and a carrier sliding past a player loses the flag.
    void Approach(HarnessClient& c, const glm::vec3& target);
    void StepOnMarker(HarnessClient& c);
    void StepOffMarker(HarnessClient& c);
    // Steps until the state holds on every player's client.
    bool StateEverywhere(GameState state, int maxFrames = 900);
    // The players on the marker until the match starts on every client.
    bool StartMatch(const std::vector<HarnessClient*>& onMarker);
    void Leave(HarnessClient& c);
};

}  // namespace game::testing
