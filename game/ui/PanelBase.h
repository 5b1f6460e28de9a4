#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/ui/PanelState.h"

namespace game {

class MenuBase;

// A screen of the client: a scene object shown and hidden by the menu whose list holds it. Panels
// override the operations to fill and refresh their content; an override calls the base one.
class PanelBase : public engine::Component {
public:
    using PanelAction = engine::Event<PanelBase&>;

    // Fired by Hide with this panel. Menus subscribe under their own address, once per showing.
    PanelAction HideEvent;

    void Configure(const nlohmann::json& properties) override;  // "panelName"

    const std::string& Name() const { return _panelName; }
    void SetName(std::string panelName);
    std::int32_t NameHash() const { return _nameHash; }
    PanelState State() const { return _panState; }
    MenuBase* Owner() const { return _owner.Get(); }

    virtual void Init(MenuBase& owner);
    virtual void Show();      // activates the object; Active
    virtual void Freeze();    // deactivates the object without an event; Freezed
    virtual void UnFreeze();  // back to Active: a Disabled panel runs Show, a Freezed one only reactivates
    virtual void Hide();      // Disabled, fires HideEvent, then deactivates the object
    virtual void Close();     // Disabled and deactivated without an event

private:
    std::string _panelName;
    std::int32_t _nameHash = 0;
    PanelState _panState = PanelState::Disabled;
    engine::Ref<MenuBase> _owner;
};

// The hash of a panel name that menus compare first (FNV-1a over the name's bytes).
std::int32_t PanelNameHash(std::string_view name);

}  // namespace game
