#pragma once

#include <string>

#include "game/ui/PanelBase.h"

namespace game {

// The main menu's "Lootbox" panel: while it shows, the menu camera looks at the stored boxes and the
// box to open stands ready.
class LootboxPanel : public PanelBase {
public:
    void Show() override;
    void Hide() override;

    void Configure(const nlohmann::json& properties) override;  // "closeButton": path below the panel

protected:
    void Awake() override;

private:
    std::string _closeButtonPath = "CloseButton";
};

}  // namespace game
