#pragma once

// What a test asks of one harness client about the room: its network manager, its actor, and the
// avatars it shows.

#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/net/PlayerManager.h"
#include "harness/GameHarness.h"

namespace game::testing {

inline NetworkManager& Net(HarnessClient& c) {
    return *NetworkManager::Instance(c.App());
}

inline int Actor(HarnessClient& c) {
    return Net(c).LocalActorNumber();
}

// The avatar of ownerActor as `on` shows it, once its character is set; null before.
inline PlayerManager* AvatarOf(HarnessClient& on, int ownerActor) {
    for (PlayerManager* p : on.App().FindObjectsOfType<PlayerManager>()) {
        if (p->View() && p->View()->OwnerActor() == ownerActor && p->CharId() >= 0) {
            return p;
        }
    }
    return nullptr;
}

}  // namespace game::testing
