#pragma once

namespace game {

class IInteractable;

// The location menu's side of interaction: its one action button and the player card. The menu
// registers itself in the application's services; places find it there and do nothing without it.
class IActionButtonHost {
public:
    virtual ~IActionButtonHost() = default;
    // Shows the button; a press runs interactable.Interact().
    virtual void ShowActionButton(IInteractable& interactable) = 0;
    // Hides the button only if it acts on interactable.
    virtual void HideActionButton(IInteractable& interactable) = 0;
    virtual void ShowPlayerPanel(int actorNumber) = 0;
};

}  // namespace game
