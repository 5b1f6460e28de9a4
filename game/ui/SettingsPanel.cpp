#include "game/ui/SettingsPanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/ui/Slider.h"
#include "game/core/PlayerData.h"
#include "game/ui/UiLinks.h"

namespace game {

void SettingsPanel::Configure(const nlohmann::json& p) {
    PanelBase::Configure(p);
    _senseSliderPath = p.value("senseSlider", _senseSliderPath);
    _closeButtonPath = p.value("closeButton", _closeButtonPath);
}

void SettingsPanel::Awake() {
    PanelBase::Awake();
    if (engine::GameObject* o = FindLinked(*this, _senseSliderPath)) {
        _senseSlider = o->GetComponent<engine::Slider>();
    }
    BindButton(*this, _closeButtonPath, [this] { Hide(); });
}

void SettingsPanel::OnEnable() {
    PanelBase::OnEnable();
    if (!_senseSlider) {
        return;
    }
    _senseSlider->SetValue(PlayerData::Of(App()).LookSenseMulti());
    // One listener per panel: re-adding at every enabling would only repeat the same store.
    _senseSlider->onValueChanged.RemoveListeners(this);
    _senseSlider->onValueChanged.AddListener(
        this, [this](float value) { PlayerData::Of(App()).SetLookSenseMulti(value); });
}

}  // namespace game
