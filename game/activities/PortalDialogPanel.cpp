/*
 * Remembers the portal that opened the question, shows the panel's object, and passes an accept
 * back to that portal, while the close button hides the panel without telling the portal.
 */
#include "game/activities/PortalDialogPanel.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "game/activities/PortalController.h"
#include "game/ui/UiLinks.h"

namespace game {

void PortalDialogPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"acceptButton", _acceptButtonPath}, {"closeButton", _closeButtonPath}});
}

void PortalDialogPanel::Awake() {
    BindButton(*this, _acceptButtonPath, [this] { OnAcceptButtonClicked(); });
    BindButton(*this, _closeButtonPath, [this] { Hide(); });
}

void PortalDialogPanel::Show(PortalController& portal) {
    _portal = &portal;
    Object().SetActive(true);
}

void PortalDialogPanel::Hide() {
    Object().SetActive(false);
}

void PortalDialogPanel::OnAcceptButtonClicked() {
    // Hiding comes first, so a portal that shows the panel again from OnPortalAccepted does not
    // have it hidden afterwards.
    Hide();
    if (PortalController* portal = _portal.Get()) {
        portal->OnPortalAccepted();
    }
}

}  // namespace game
