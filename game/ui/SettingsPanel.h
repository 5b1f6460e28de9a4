#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "game/ui/PanelBase.h"

namespace engine {
class Slider;
}

namespace game {

// The overlay's settings: the look sensitivity, stored in the profile as it moves.
class SettingsPanel : public PanelBase {
public:
    void Configure(const nlohmann::json& properties) override;  // "senseSlider", "closeButton"

protected:
    void Awake() override;
    void OnEnable() override;

private:
    std::string _senseSliderPath = "SenseSlider";
    std::string _closeButtonPath = "CloseButton";
    engine::Ref<engine::Slider> _senseSlider;
};

}  // namespace game
