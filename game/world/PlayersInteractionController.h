#pragma once

#include "game/net/NetworkManager.h"
#include "game/world/InteractablePlace.h"

namespace game {

// The place every avatar carries: interacting with it opens the card of the avatar's owner. The
// local player's own avatar offers no card of itself.
class PlayersInteractionController : public InteractablePlace {
public:
    // The room's current record of the avatar's owner, by the avatar's owner actor; none while the
    // owner is not (or no longer) in the room.
    PlayerRef Owner();

protected:
    void Start() override;
    void OnInteraction() override;
};

}  // namespace game
