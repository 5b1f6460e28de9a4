#pragma once

#include <optional>

#include "game/net/NetworkManager.h"
#include "game/world/InteractablePlace.h"

namespace game {

// The place every avatar carries: interacting with it opens the card of the avatar's owner.
class PlayersInteractionController : public InteractablePlace {
public:
    // The room's record of the avatar's owner, looked up once; null while it cannot be found.
    const RoomPlayer* Owner();

protected:
    void OnInteraction() override;

private:
    std::optional<RoomPlayer> _owner;
};

}  // namespace game
