#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "game/world/IInteractable.h"

namespace game {

// A trigger volume the local avatar can walk into to get the action button; its press runs the
// place's interaction. Features derive from it and override the steps below.
class InteractablePlace : public engine::Component, public IInteractable {
public:
    void Interact() override;  // only while the local avatar is inside

    bool PlayerIn() const { return IsPlayerIn; }
    bool Available() const { return IsAvailable; }

    static bool IsMine(engine::GameObject& object);

    void Configure(const nlohmann::json& properties) override;  // "playerTag"

protected:
    virtual void OnInteraction();
    virtual void OnPlayerEnter();
    virtual void OnPlayerExit();
    virtual void ShowUI(bool show);

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    bool IsPlayerIn = false;
    // While false, entering and leaving are ignored and IsPlayerIn stays as it was.
    bool IsAvailable = true;

private:
    bool Counts(engine::Collider& other) const;

    std::string _playerTag = "Player";
};

}  // namespace game
