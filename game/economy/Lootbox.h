#pragma once

#include "game/world/InteractablePlace.h"

namespace game {

// A lootbox in a location: walking into it offers the action button, whose press opens the dialog
// to take the box or open it at once; walking out closes the dialog and leaves the box.
class Lootbox : public InteractablePlace {
public:
    void Destroy();
    void Open();  // the box model's opening, where the model has an animator

protected:
    void OnInteraction() override;
    void OnPlayerExit() override;
};

}  // namespace game
