/*
 * Switches one button between its three looks and keeps its group in step. Configure stores paths
 * and sprite names, Awake resolves the button's own image and overlay and hooks the click, and
 * Start resolves the rest of the group. The setters all go through SetLook, so flag, sprite and
 * overlay change together.
 */
#include "game/social/SocialButton.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/social/SocialUi.h"
#include "game/ui/UiLinks.h"

namespace game {

void SocialButton::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"iconImage", _iconPath},
                               {"lockObject", _lockPath},
                               {"normalSprite", _normalSprite},
                               {"activeSprite", _activeSprite},
                               {"linkedButtons", _linkedButtonPaths}});
}

void SocialButton::Awake() {
    _iconImage = FindLinkedComponent<engine::Image>(*this, _iconPath);
    _lockObject = FindLinked(*this, _lockPath);
    if (auto* button = Object().GetComponent<engine::Button>()) {
        button->onClick.AddListener(this, [this] { OnClick(); });
    }
}

// The group's other buttons may be created after this one.
void SocialButton::Start() {
    for (const std::string& path : _linkedButtonPaths) {
        // Paths that find nothing or lead back here are skipped: with itself in the list, the
        // button would be locked by its own SetActive.
        if (auto* other = FindLinkedComponent<SocialButton>(*this, path); other && other != this) {
            _linkedButtons.push_back(other);
        }
    }
}

void SocialButton::OnClick() {
    // A locked button is not active, so pressing it still moves the selection there.
    if (!_isActive) {
        SetActive();
    }
}

void SocialButton::SetActive() {
    SetLook(true, false);
    for (SocialButton* other : _linkedButtons) {
        other->SetInactive();
    }
}

void SocialButton::SetInactive() {
    SetLook(false, true);
}

void SocialButton::SetNormal() {
    SetLook(false, false);
}

void SocialButton::SetLook(bool active, bool locked) {
    _isActive = active;
    if (_iconImage) {
        _iconImage->sprite = active ? _activeSprite : _normalSprite;
    }
    SetShown(_lockObject.Get(), locked);
}

bool SocialButton::IsLocked() const {
    return _lockObject && _lockObject->ActiveSelf();
}

}  // namespace game
