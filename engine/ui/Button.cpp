/*
 * Runs a click: pointer notification first, then the listeners, unless the button isn't
 * interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

bool Button::Click() {
    if (!IsInteractable()) {
        return false;
    }
    NotifyPointerClick();
    onClick.Invoke();
    // Touches no member, as the button may be gone by now.
    return true;
}

}  // namespace engine
