#pragma once

#include <string>

#include "game/ui/PanelBase.h"

namespace game {

// A panel with nothing to fill: its one button hides it (the privacy policy's acceptance).
class SimplePanel : public PanelBase {
public:
    void Configure(const nlohmann::json& properties) override;  // "closeButton": path below the panel

protected:
    void Awake() override;

private:
    std::string _closeButtonPath = "CloseButton";
};

}  // namespace game
