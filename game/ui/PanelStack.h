#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Application;
}

namespace game {

class PanelBase;

// The application-wide stack of panels shown through network menus; the last one is the top, the
// ones below it are frozen. The overlay menu owns it and registers it as the application's
// PanelStack service, through which network menus push their panels. After every scene load the
// panels still on it are closed, without events, and it is emptied.
//
// The overlay menu builds its own operations on it: its HideActivePanels is the base one on its
// own panels followed by HideActivePanels here; its hide reaction to the stack is OnPanelHide here,
// which every push already subscribes.
class PanelStack {
public:
    explicit PanelStack(engine::Application& app);
    PanelStack(const PanelStack&) = delete;
    PanelStack& operator=(const PanelStack&) = delete;

    // Subscribes OnPanelHide to the panel's HideEvent once more, then AddToQueue. A panel pushed n
    // times has OnPanelHide called n times when it hides; after the first it is off the stack and
    // the others do nothing. Each subscription ends with its call.
    void RegisterPanel(PanelBase& panel);
    // Takes the panel out if it is on the stack, freezes the top, and makes the panel the new top.
    void AddToQueue(PanelBase& panel);
    // Off the stack: the top leaves and the panel below it comes back (UnFreeze); a panel from
    // further down just leaves. Nothing for a panel that is not on the stack.
    void OnPanelHide(PanelBase& panel);
    // Hides every Active panel of the stack; frozen ones stay.
    void HideActivePanels();
    // Closes the panels that still exist and empties the stack.
    void CloseAll();

    bool Contains(const PanelBase& panel) const;
    PanelBase* Top() const;
    std::vector<PanelBase*> Panels() const;  // bottom to top, the ones that still exist

private:
    void DropDestroyed();

    std::list<engine::Ref<PanelBase>> _panelQueue;
    std::map<std::uint64_t, engine::Connection> _hideSubscriptions;  // one per push still waiting
    std::uint64_t _lastSubscription = 0;
    engine::Connection _sceneLoaded;
};

}  // namespace game
