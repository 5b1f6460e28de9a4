/*
 * Keeps a list of panels and swaps the one on show. Awake feeds the authored paths through
 * AddPanel; ShowPanel finds a panel by name, hides the Active ones, shows it and subscribes to its
 * hide event. Entries of destroyed panels stay in the list, so code walking it has to test each
 * reference.
 */
#include "game/ui/MenuBase.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/ui/UiQuery.h"

namespace game {

void MenuBase::Configure(const nlohmann::json& p) {
    if (p.contains("panels")) {
        _panelPaths = p["panels"].get<std::vector<std::string>>();
    }
}

void MenuBase::Awake() {
    for (const std::string& path : _panelPaths) {
        engine::GameObject* found = engine::FindUiObject(Object(), path);
        PanelBase* panel = found ? found->GetComponent<PanelBase>() : nullptr;
        if (!panel) {
            App().GetLog().Error(engine::Format("Menu {0} has no panel at {1}.", Object().Name(), path));
            continue;
        }
        AddPanel(*panel);
    }
    _panelPaths.clear();
}

void MenuBase::OnDestroy() {
    // Subscriptions are keyed by the menu's address and there may be several per panel, one for
    // each showing, hence RemoveAll.
    for (const Entry& entry : _panels) {
        if (PanelBase* panel = entry.panel.Get()) {
            panel->HideEvent.RemoveAll(this);
        }
    }
}

std::vector<PanelBase*> MenuBase::Panels() const {
    std::vector<PanelBase*> alive;
    for (const Entry& entry : _panels) {
        if (PanelBase* panel = entry.panel.Get()) {
            alive.push_back(panel);
        }
    }
    return alive;
}

void MenuBase::AddPanel(PanelBase& panel) {
    _panels.push_back({&panel, panel.Name()});
    panel.Init(*this);
}

PanelBase* MenuBase::FindPanel(std::string_view pName) {
    const std::int32_t hash = PanelNameHash(pName);
    for (Entry& entry : _panels) {
        PanelBase* panel = entry.panel.Get();
        if (panel) {
            // SetName may have changed the name since AddPanel. A destroyed panel keeps its last
            // known name, so it can still match below; the search then ends with null, even if a
            // later panel has the same name.
            entry.name = panel->Name();
        }
        // The name settles a clash of hashes.
        if (PanelNameHash(entry.name) == hash && entry.name == pName) {
            return panel;
        }
    }
    App().GetLog().Error(engine::Format("Panel {0} was not found in menu {1}.", pName, Object().Name()));
    return nullptr;
}

void MenuBase::ShowPanel(std::string_view pName) {
    PanelBase* panel = FindPanel(pName);
    if (!panel) {
        return;
    }
    // Hiding the others runs handlers that can destroy this panel; the reference notices, the raw
    // pointer would not.
    const engine::Ref<PanelBase> shown(panel);
    HideActivePanels();
    if (!shown) {  // a hide handler destroyed it
        return;
    }
    panel->Show();
    ListenForHide(*panel);
}

void MenuBase::HideActivePanels() {
    const std::vector<Entry> panels = _panels;  // a hide handler may change the list or destroy panels
    for (const Entry& entry : panels) {
        PanelBase* panel = entry.panel.Get();
        if (panel && panel->State() == PanelState::Active) {
            panel->Hide();
        }
    }
}

void MenuBase::OnPanelHide(PanelBase& panel) {
    panel.HideEvent.RemoveOne(this);
}

void MenuBase::ListenForHide(PanelBase& panel) {
    // The handler holds a reference instead of a bare this, so it does nothing once the menu is
    // gone. OnPanelHide is virtual, so a derived menu's reaction runs.
    const engine::Ref<MenuBase> self(this);
    panel.HideEvent.Add(this, [self](PanelBase& hidden) {
        if (self) {
            self->OnPanelHide(hidden);
        }
    });
}

}  // namespace game
