/*
 * Puts a panel on the shared stack before showing it. A name that FindPanel cannot resolve changes
 * nothing, and without a stack the panel is still shown.
 */
#include "game/ui/NetworkMenu.h"

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "game/ui/PanelStack.h"

namespace game {

void NetworkMenu::Push(PanelBase& panel) {
    PanelStack* stack = App().Services().Get<PanelStack>();
    if (!stack) {
        App().GetLog().Error(engine::Format(
            "Panel {0} is shown off the panel stack: there is no overlay menu.", panel.Name()));
        return;
    }
    stack->RegisterPanel(panel);
}

void NetworkMenu::ShowPanel(std::string_view pName) {
    PanelBase* panel = FindPanel(pName);
    if (!panel) {
        return;
    }
    // The push freezes another panel on top, so the base call, which hides only Active panels,
    // passes it by and its HideEvent stays silent.
    Push(*panel);
    MenuBase::ShowPanel(pName);
}

void NetworkMenu::ShowPanelOnTop(std::string_view pName) {
    PanelBase* panel = FindPanel(pName);
    if (!panel) {
        return;
    }
    Push(*panel);
    panel->Show();
    ListenForHide(*panel);
}

}  // namespace game
