#pragma once

#include "game/net/NetworkManager.h"
#include "game/world/InteractablePlace.h"

namespace game {

// The place every avatar carries: interacting with it opens the card of the avatar's owner.
class PlayersInteractionController : public InteractablePlace {
public:
    // The room's current record of the avatar's owner, by the avatar's owner actor; none while the
    // owner is not (or no longer) in the room.
    PlayerRef Owner();

protected:
    void OnInteraction() override;
};

}  // namespace game
