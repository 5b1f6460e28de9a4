/*
 * Binds the button at the configured path to Hide, which is all this panel adds to PanelBase's own
 * set-up.
 */
#include "game/ui/SimplePanel.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "game/ui/UiLinks.h"

namespace game {

void SimplePanel::Configure(const nlohmann::json& p) {
    PanelBase::Configure(p);
    engine::ReadProperties(p, {{"closeButton", _closeButtonPath}});
}

void SimplePanel::Awake() {
    PanelBase::Awake();
    BindButton(*this, _closeButtonPath, [this] { Hide(); });
}

}  // namespace game
