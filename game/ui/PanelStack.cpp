/*
 * Keeps panels in order from bottom to top and moves the freeze along as they come and go. A push
 * subscribes to the panel's hide event, and that hide takes the panel off and revives the one
 * below. The list holds references that go empty when a panel is destroyed, so methods drop or
 * skip those.
 */
#include "game/ui/PanelStack.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "game/ui/PanelBase.h"

namespace game {

PanelStack::PanelStack(engine::Application& app)
    : _sceneLoaded(app.SceneLoadedEvent().Subscribe([this](int) { CloseAll(); })) {}

void PanelStack::RegisterPanel(PanelBase& panel) {
    // An entry normally goes when its handler runs; those disconnected in another way are swept
    // out here.
    std::erase_if(_hideSubscriptions, [](const auto& entry) { return !entry.second.Connected(); });
    const std::uint64_t id = ++_lastSubscription;
    _hideSubscriptions.emplace(id, panel.HideEvent.Subscribe([this, id](PanelBase& hidden) {
        _hideSubscriptions.erase(id);
        OnPanelHide(hidden);
    }));
    AddToQueue(panel);
}

void PanelStack::AddToQueue(PanelBase& panel) {
    DropDestroyed();
    // Comes before the freeze, so pushing the top panel again does not freeze that panel itself.
    _panelQueue.remove_if([&](const engine::Ref<PanelBase>& p) { return p.Get() == &panel; });
    if (!_panelQueue.empty()) {
        _panelQueue.back()->Freeze();
    }
    _panelQueue.emplace_back(&panel);
}

void PanelStack::OnPanelHide(PanelBase& panel) {
    DropDestroyed();
    const auto it = std::find_if(_panelQueue.begin(), _panelQueue.end(),
                                 [&](const engine::Ref<PanelBase>& p) { return p.Get() == &panel; });
    if (it == _panelQueue.end()) {
        return;
    }
    // Has to be read before the erase invalidates the iterator. With A, B, C on the stack, hiding
    // B leaves C on top and A frozen; hiding C next unfreezes A.
    const bool wasTop = std::next(it) == _panelQueue.end();
    _panelQueue.erase(it);
    if (wasTop && !_panelQueue.empty()) {
        _panelQueue.back()->UnFreeze();
    }
}

void PanelStack::HideActivePanels() {
    // Collected first, because each Hide can remove entries from the queue through OnPanelHide. A
    // panel that such a hide brings back is not in this copy and stays shown.
    std::vector<engine::Ref<PanelBase>> active;
    for (const auto& panel : _panelQueue) {
        if (panel && panel->State() == PanelState::Active) {
            active.push_back(panel);
        }
    }
    for (const auto& panel : active) {
        if (panel) {  // an earlier hide may have destroyed it
            panel->Hide();
        }
    }
}

void PanelStack::CloseAll() {
    // Taken out first, so code run by Close finds the stack already empty. The clear is needed
    // because a moved-from list has no guaranteed content.
    const auto panels = std::move(_panelQueue);
    _panelQueue.clear();
    for (const auto& panel : panels) {
        if (panel) {
            panel->Close();
        }
    }
}

bool PanelStack::Contains(const PanelBase& panel) const {
    return std::any_of(_panelQueue.begin(), _panelQueue.end(),
                       [&](const engine::Ref<PanelBase>& p) { return p.Get() == &panel; });
}

PanelBase* PanelStack::Top() const {
    // A const method cannot drop destroyed panels, so it walks down past them to the highest
    // living one.
    for (auto it = _panelQueue.rbegin(); it != _panelQueue.rend(); ++it) {
        if (PanelBase* panel = it->Get()) {
            return panel;
        }
    }
    return nullptr;
}

std::vector<PanelBase*> PanelStack::Panels() const {
    std::vector<PanelBase*> alive;
    for (const auto& panel : _panelQueue) {
        if (PanelBase* p = panel.Get()) {
            alive.push_back(p);
        }
    }
    return alive;
}

void PanelStack::DropDestroyed() {
    _panelQueue.remove_if([](const engine::Ref<PanelBase>& p) { return !p; });
}

}  // namespace game
