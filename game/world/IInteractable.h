#pragma once

namespace game {

// Something the player can use; the location menu's action button acts on one at a time.
class IInteractable {
public:
    virtual ~IInteractable() = default;
    virtual void Interact() = 0;
};

}  // namespace game
