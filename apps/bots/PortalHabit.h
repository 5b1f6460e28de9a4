#pragma once

#include <vector>

#include "engine/scene/GameObject.h"

namespace game {
class PortalController;
}

namespace bots {

// How a bot meets the portals of its location: each opening of a portal it decides once, with the
// given chance, to walk in and accept the dialog, as a player would.
class PortalHabit {
public:
    explicit PortalHabit(float acceptChance) : _acceptChance(acceptChance) {}

    void Step(engine::Application& app);

private:
    struct Seen {
        engine::Ref<game::PortalController> portal;
        bool open = false;  // the opening the decision was made for is still on
    };
    Seen& SeenOf(game::PortalController& portal);

    float _acceptChance;  // 0 to 1
    std::vector<Seen> _seen;
};

}  // namespace bots
