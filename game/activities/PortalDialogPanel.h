#pragma once

#include <string>

#include "engine/scene/GameObject.h"

namespace game {

class PortalController;

// The question a portal asks the player who walks in: accept to go through, or close to stay.
//
// Template properties: "acceptButton", "closeButton" (paths below the panel).
class PortalDialogPanel : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void Show(PortalController& portal);
    void Hide();
    void OnAcceptButtonClicked();

    PortalController* Portal() const { return _portal.Get(); }

protected:
    void Awake() override;

private:
    std::string _acceptButtonPath = "AcceptButton";
    std::string _closeButtonPath = "CloseButton";
    engine::Ref<PortalController> _portal;
};

}  // namespace game
