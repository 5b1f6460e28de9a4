#include "game/ui/SettingsPanel.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Preferences.h"
#include "engine/scene/Property.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/services/SoundManager.h"
#include "game/ui/UiLinks.h"

namespace game {

void SettingsPanel::Configure(const nlohmann::json& p) {
    PanelBase::Configure(p);
    engine::ReadProperties(p, {{"masterVolumeSlider", _masterVolumeSliderPath},
                               {"animSoundSlider", _animSoundSliderPath},
                               {"senseSlider", _senseSliderPath},
                               {"botsSlider", _botsSliderPath},
                               {"botsValue", _botsValuePath},
                               {"closeButton", _closeButtonPath}});
}

void SettingsPanel::Awake() {
    PanelBase::Awake();
    _masterVolumeSlider = FindLinkedComponent<engine::Slider>(*this, _masterVolumeSliderPath);
    _animSoundSlider = FindLinkedComponent<engine::Slider>(*this, _animSoundSliderPath);
    _senseSlider = FindLinkedComponent<engine::Slider>(*this, _senseSliderPath);
    _botsSlider = FindLinkedComponent<engine::Slider>(*this, _botsSliderPath);
    _botsValue = FindLinkedComponent<engine::Text>(*this, _botsValuePath);
    BindButton(*this, _closeButtonPath, [this] { Hide(); });
}

void SettingsPanel::OnEnable() {
    PanelBase::OnEnable();
    BindVolumeSliders();
    BindBotsSlider();
    if (!_senseSlider) {
        return;
    }
    _senseSlider->SetValue(PlayerData::Of(App()).LookSenseMulti());
    // One listener per panel: re-adding at every enabling would only repeat the same store.
    _senseSlider->onValueChanged.RemoveListeners(this);
    _senseSlider->onValueChanged.AddListener(
        this, [this](float value) { PlayerData::Of(App()).SetLookSenseMulti(value); });
}

void SettingsPanel::BindVolumeSliders() {
    SoundManager* sounds = SoundManager::Instance(App());
    if (!sounds) {
        return;
    }
    if (_masterVolumeSlider) {
        _masterVolumeSlider->onValueChanged.RemoveListeners(this);
        _masterVolumeSlider->SetValue(sounds->MasterVolume());
        _masterVolumeSlider->onValueChanged.AddListener(this, [this](float value) {
            if (SoundManager* manager = SoundManager::Instance(App())) {
                manager->SetMasterVolume(std::max(value, 0.0f));
            }
        });
    }
    if (_animSoundSlider) {
        _animSoundSlider->onValueChanged.RemoveListeners(this);
        _animSoundSlider->SetValue(sounds->AnimSoundVolume());
        _animSoundSlider->onValueChanged.AddListener(this, [this](float value) {
            if (SoundManager* manager = SoundManager::Instance(App())) {
                manager->SetAnimSoundVolume(std::max(value, 0.0f));
            }
        });
    }
}

void SettingsPanel::BindBotsSlider() {
    if (!_botsSlider) {
        return;
    }
    const int count = std::clamp(App().Prefs().GetInt(BotsKey, 0), 0, MaxBots);
    _botsSlider->onValueChanged.RemoveListeners(this);
    _botsSlider->SetRange(0, static_cast<float>(MaxBots));
    _botsSlider->SetWholeNumbers(true);
    _botsSlider->SetValueWithoutNotify(static_cast<float>(count));
    ShowBots(count);
    _botsSlider->onValueChanged.AddListener(this, [this](float value) {
        const int chosen = std::clamp(static_cast<int>(value + 0.5f), 0, MaxBots);
        App().Prefs().SetInt(BotsKey, chosen);
        App().Prefs().Save();
        ShowBots(chosen);
    });
}

void SettingsPanel::ShowBots(int count) {
    if (_botsValue) {
        _botsValue->text = std::to_string(count);
    }
}

}  // namespace game
