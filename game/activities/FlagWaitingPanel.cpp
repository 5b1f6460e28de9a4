/*
 * Runs a local countdown that starts with the time given to Show and stops at zero. Show and
 * Update both end in Refresh, which rewrites the label only when the rounded-up second changes.
 * The label is found on first use and looked up again while it is missing.
 */
#include "game/activities/FlagWaitingPanel.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "game/activities/FlagTimeText.h"
#include "game/services/LocalizationManager.h"

namespace game {

void FlagWaitingPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(
        p, {{"timerText", _timerTextPath}, {"titleTextLocalizationName", _titleTextLocalizationName}});
}

engine::Text* FlagWaitingPanel::TimerText() {
    if (!_timerTextField) {
        engine::GameObject* object = Object().FindChild(_timerTextPath);
        _timerTextField = object ? object->GetComponent<engine::Text>() : nullptr;
    }
    return _timerTextField.Get();
}

void FlagWaitingPanel::Show(float timeRemains) {
    Object().SetActive(true);
    _waitingTimer = std::max(0.0f, timeRemains);
    // No real countdown value rounds to -1, so Refresh rewrites the label even if the panel
    // reopens on the second it last showed.
    _shownSeconds = -1;
    Refresh();
}

void FlagWaitingPanel::Hide() {
    Object().SetActive(false);
}

void FlagWaitingPanel::Update(float dt) {
    _waitingTimer = std::max(0.0f, _waitingTimer - dt);
    Refresh();
}

void FlagWaitingPanel::Refresh() {
    const auto seconds = static_cast<long long>(std::ceil(_waitingTimer));
    engine::Text* label = TimerText();
    // A missing label leaves _shownSeconds as it was, so the text is written once the label can be
    // found.
    if (!label || seconds == _shownSeconds) {
        return;
    }
    _shownSeconds = seconds;
    label->text = engine::Format("{0}: <color=>{1}</color>",
                                 LocalizationManager::Of(App()).GetText(_titleTextLocalizationName),
                                 FlagTimeText(_waitingTimer));
}

}  // namespace game
