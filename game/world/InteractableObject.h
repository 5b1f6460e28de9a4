#pragma once

#include "engine/scene/Component.h"
#include "game/world/IInteractable.h"

namespace game {

// An object aimed at with the camera that one player at a time can use. It tags its own object
// with InteractiveController::INT_TAG so the aim test finds it.
class InteractableObject : public engine::Component, public IInteractable {
public:
    void Interact() override { OnInteraction(); }
    bool IsOccupied() const { return _isOccupied; }
    int ActorNumber() const { return _currentActorNumber; }  // -1 while free
    void SetOccupied(int actorNumber);
    void SetAvailable();

protected:
    virtual void OnInteraction() {}
    void Awake() override;

private:
    bool _isOccupied = false;
    int _currentActorNumber = -1;
};

}  // namespace game
