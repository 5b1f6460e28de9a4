#pragma once

#include "game/ui/MenuBase.h"

namespace game {

class PanelStack;

// A menu whose panels also go onto the application's panel stack, so that showing one freezes the
// panel on top and hiding it brings that one back.
class NetworkMenu : public MenuBase {
public:
    // Pushes the panel onto the stack, then shows it in place of the menu's active panels.
    void ShowPanel(std::string_view pName) override;
    // Pushes the panel onto the stack and shows it; the menu's other panels stay as they are, the
    // panel that was on top is frozen by the push.
    virtual void ShowPanelOnTop(std::string_view pName);

private:
    void Push(PanelBase& panel);
};

}  // namespace game
