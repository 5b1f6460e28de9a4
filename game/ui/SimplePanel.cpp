#include "game/ui/SimplePanel.h"

#include <nlohmann/json.hpp>

#include "game/ui/UiLinks.h"

namespace game {

void SimplePanel::Configure(const nlohmann::json& p) {
    PanelBase::Configure(p);
    _closeButtonPath = p.value("closeButton", _closeButtonPath);
}

void SimplePanel::Awake() {
    PanelBase::Awake();
    BindButton(*this, _closeButtonPath, [this] { Hide(); });
}

}  // namespace game
