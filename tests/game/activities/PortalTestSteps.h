#pragma once

#include <string>

#include "game/activities/PortalController.h"
#include "harness/GameHarness.h"

namespace game::testing {

// Portals of the Park (scene 1): "Portal A" (offset 0), "Portal B" (offset 1), "Cinema portal" (2).
constexpr int Park = 1;

inline PortalController* PortalOf(HarnessClient& c, const std::string& name) {
    engine::GameObject* object = c.App().Find(name);
    return object ? object->GetComponent<PortalController>() : nullptr;
}

// Moves every client's wall clock on, as time passing while nobody looks.
inline void AdvanceClocks(GameHarness& h, double seconds) {
    for (std::size_t i = 0; i < h.ClientCount(); ++i) {
        h.Client(i).clock->Advance(seconds);
    }
}

}  // namespace game::testing
