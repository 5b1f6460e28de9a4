/*
 * Runs the countdown of one icon slot. Show or UpdateTimer sets the time, then Update takes each
 * frame's step off it and hides the slot once nothing is left. With a time of zero or less the
 * icon has no countdown and stays until Hide is called.
 */
#include "game/economy/StatusIconEntry.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/UiLinks.h"

namespace game {

void StatusIconEntry::Configure(const nlohmann::json& p) {
    engine::ReadProperties(
        p, {{"iconImage", _iconImagePath}, {"timerBlock", _timerBlockPath}, {"timerText", _timerTextPath}});
}

// Slots start hidden, so the parts are looked up on first use as well as on waking.
void StatusIconEntry::Awake() {
    ResolveParts();
}

void StatusIconEntry::ResolveParts() {
    if (_isResolved) {
        return;
    }
    // Set before the lookups, so a part that isn't found is not searched for again on each call.
    _isResolved = true;
    _iconImage = FindLinkedComponent<engine::Image>(*this, _iconImagePath);
    _timerBlock = FindLinked(*this, _timerBlockPath);
    _timerTextField = FindLinkedComponent<engine::Text>(*this, _timerTextPath);
}

void StatusIconEntry::Show(std::uint32_t id, const std::string& icon, float time) {
    ResolveParts();
    _id = id;
    if (_iconImage) {
        _iconImage->sprite = icon;
    }
    UpdateTimer(time);
    Object().SetActive(true);
}

void StatusIconEntry::UpdateTimer(float time) {
    ResolveParts();
    _timer = time;
    _isTimer = time > 0;
    if (engine::GameObject* block = _timerBlock.Get()) {
        block->SetActive(_isTimer);
    }
    ShowTime();
}

void StatusIconEntry::Hide() {
    Object().SetActive(false);
}

void StatusIconEntry::Update(float dt) {
    if (!_isTimer) {
        return;
    }
    _timer -= dt;
    if (_timer <= 0) {
        _isTimer = false;
        Hide();
        return;
    }
    ShowTime();
}

void StatusIconEntry::ShowTime() {
    if (_timerTextField && _isTimer) {
        _timerTextField->text = FormatTime(_timer);
    }
}

std::string StatusIconEntry::FormatTime(float seconds) {
    // Rounding up keeps 00:01 on show until the very end: 59.2 becomes 60 and reads 01:00. For
    // 3725 seconds the 62 minutes wrap to 2, giving 02:05.
    const long long whole = seconds > 0 ? static_cast<long long>(std::ceil(seconds)) : 0;
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld", (whole / 60) % 60, whole % 60);
    return text;
}

}  // namespace game
