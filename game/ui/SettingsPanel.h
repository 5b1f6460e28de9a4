#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "game/ui/PanelBase.h"

namespace engine {
class Slider;
}

namespace game {

// The overlay's settings: master and animation sound volumes (when there is a sound manager) and
// the look sensitivity, each stored as its slider moves.
class SettingsPanel : public PanelBase {
public:
    // "masterVolumeSlider", "animSoundSlider", "senseSlider", "closeButton"
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void BindVolumeSliders();

    std::string _masterVolumeSliderPath = "MasterVolumeSlider";
    std::string _animSoundSliderPath = "AnimSoundSlider";
    std::string _senseSliderPath = "SenseSlider";
    std::string _closeButtonPath = "CloseButton";
    engine::Ref<engine::Slider> _masterVolumeSlider;
    engine::Ref<engine::Slider> _animSoundSlider;
    engine::Ref<engine::Slider> _senseSlider;
};

}  // namespace game
