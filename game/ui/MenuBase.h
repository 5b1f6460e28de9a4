#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/ui/PanelBase.h"

namespace game {

// A menu: a fixed list of panels, found by name, of which it shows one in place of the others.
// The authors list the panels as paths below the menu's object ("panels": ["Main", "Popups/Profile"]);
// they are resolved when the menu wakes, which also hands every panel its owner.
class MenuBase : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    // The panels that still exist, in list order.
    std::vector<PanelBase*> Panels() const;
    // Adds a panel to the list of a menu built in code, and hands it its owner.
    void AddPanel(PanelBase& panel);

    // The first panel of the list with that name; an error in the log and nothing when no panel
    // has it, nothing (and no error) when the panel of that name has been destroyed.
    virtual PanelBase* FindPanel(std::string_view pName);
    // Hides the menu's active panels, shows this one and listens for it to hide.
    virtual void ShowPanel(std::string_view pName);
    // Hides every Active panel of the list in order; frozen panels stay as they are.
    virtual void HideActivePanels();
    // Drops one of this menu's subscriptions to the panel; menus add their reaction after it.
    virtual void OnPanelHide(PanelBase& panel);

protected:
    void Awake() override;  // resolves the authored panels and runs Init(this) on each
    void OnDestroy() override;

    // Subscribes OnPanelHide to the panel's HideEvent once more.
    void ListenForHide(PanelBase& panel);

private:
    struct Entry {
        engine::Ref<PanelBase> panel;
        std::string name;  // kept so a destroyed panel is told from an unknown name
    };
    std::vector<Entry> _panels;
    std::vector<std::string> _panelPaths;  // authored, resolved at Awake
};

}  // namespace game
