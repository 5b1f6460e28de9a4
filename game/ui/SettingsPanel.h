#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "game/ui/PanelBase.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

// The overlay's settings: master and animation sound volumes (when there is a sound manager), the
// look sensitivity, the number of bots that play beside the player and the anti-aliasing of the
// window, each stored as its slider moves.
class SettingsPanel : public PanelBase {
public:
    // Whole number of companion bots, 0 to MaxBots; the program that runs them follows it at once.
    static constexpr const char* BotsKey = "CompanionBots";
    static constexpr int MaxBots = 15;  // with the player, a full location
    // The window's anti-aliasing, read by its scene drawing every frame: -1 the renderer's own choice,
    // 0 none, 1 smoothed edges, 2 or 4 samples a pixel.
    static constexpr const char* AntiAliasingKey = "AntiAliasing";

    // "masterVolumeSlider", "animSoundSlider", "senseSlider", "botsSlider", "botsValue",
    // "antiAliasingSlider", "antiAliasingValue", "closeButton"
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void BindVolumeSliders();
    void BindBotsSlider();
    void ShowBots(int count);
    void BindAntiAliasingSlider();
    void ShowAntiAliasing(size_t choice);

    std::string _masterVolumeSliderPath = "MasterVolumeSlider";
    std::string _animSoundSliderPath = "AnimSoundSlider";
    std::string _senseSliderPath = "SenseSlider";
    std::string _botsSliderPath = "BotsSlider";
    std::string _botsValuePath = "BotsValue";
    std::string _antiAliasingSliderPath = "AntiAliasingSlider";
    std::string _antiAliasingValuePath = "AntiAliasingValue";
    std::string _closeButtonPath = "CloseButton";
    engine::Ref<engine::Slider> _masterVolumeSlider;
    engine::Ref<engine::Slider> _animSoundSlider;
    engine::Ref<engine::Slider> _senseSlider;
    engine::Ref<engine::Slider> _botsSlider;
    engine::Ref<engine::Text> _botsValue;
    engine::Ref<engine::Slider> _antiAliasingSlider;
    engine::Ref<engine::Text> _antiAliasingValue;
    engine::Connection _languageChanged;  // the anti-aliasing's name follows a change of language
};

}  // namespace game
