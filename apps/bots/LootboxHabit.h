#pragma once

namespace engine {
class Application;
}

namespace bots {

// How a bot meets its location's lootbox: when it walks into the box it presses the action button and
// takes the box for later, as a player would (opening one asks for a video, which bots leave alone).
class LootboxHabit {
public:
    void Step(engine::Application& app);
};

}  // namespace bots
