/*
 * Colours and enables a quick-start button according to whether another owned location is left to
 * go to. Awake resolves the title, background and icon and sends clicks to the GlobalMenu's
 * QuickStart; OnEnable then picks the locked or the normal look. Nothing here watches for later
 * changes, so a new room or purchase shows at the next enabling.
 */
#include "game/ui/RandomLocationButton.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiProperties.h"
#include "game/economy/ShopDataManager.h"
#include "game/net/NetworkManager.h"
#include "game/ui/GlobalMenu.h"
#include "game/ui/UiLinks.h"

namespace game {

void RandomLocationButton::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"titleText", _titleTextPath},
                               {"titleBackground", _titleBackgroundPath},
                               {"iconImage", _iconImagePath},
                               {"icon", _icon},
                               {"lockedIcon", _lockedIcon},
                               {"titleNormalColor", _titleNormalColor, engine::ReadColor},
                               {"titleLockedColor", _titleLockedColor, engine::ReadColor},
                               {"titleBackNormalColor", _titleBackNormalColor, engine::ReadColor},
                               {"titleBackLockedColor", _titleBackLockedColor, engine::ReadColor}});
}

void RandomLocationButton::Awake() {
    _titleTextField = FindLinkedComponent<engine::Text>(*this, _titleTextPath);
    _titleBackground = FindLinkedComponent<engine::Image>(*this, _titleBackgroundPath);
    _iconImage = FindLinkedComponent<engine::Image>(*this, _iconImagePath);
    _button = Object().GetComponent<engine::Button>();
    if (_button) {
        _button->onClick.AddListener(this, [this] {
            // The menu is looked up at each click rather than kept, so a click while there is none
            // does nothing.
            if (GlobalMenu* overlay = GlobalMenu::Instance(App())) {
                overlay->QuickStart();
            }
        });
    }
}

void RandomLocationButton::OnEnable() {
    NetworkManager* net = NetworkManager::Instance(App());
    // Outside a room, or with no network manager, the owned list is not consulted and the button
    // stays normal.
    if (net && net->InRoom()) {
        const auto owned = ShopDataManager::Of(App()).GetAvailableLocationsList();
        // In scene 3, an empty list or {3} locks the button, while {5} or {3, 5} leaves it open.
        // The size test guards front() and makes sure the current scene is the sole choice.
        if (owned.empty() || (owned.size() == 1 && owned.front() == App().ActiveSceneIndex())) {
            SetLocked();
            return;
        }
    }
    SetNormal();
}

void RandomLocationButton::SetNormal() {
    if (_titleTextField) {
        _titleTextField->color = _titleNormalColor;
    }
    if (_titleBackground) {
        _titleBackground->color = _titleBackNormalColor;
    }
    if (_iconImage) {
        _iconImage->sprite = _icon;
    }
    if (_button) {
        _button->interactable = true;
    }
}

// Sets the same four properties as SetNormal, so switching either way leaves nothing of the other
// look behind; a new visual needs a line in both.
void RandomLocationButton::SetLocked() {
    if (_titleTextField) {
        _titleTextField->color = _titleLockedColor;
    }
    if (_titleBackground) {
        _titleBackground->color = _titleBackLockedColor;
    }
    if (_iconImage) {
        _iconImage->sprite = _lockedIcon;
    }
    if (_button) {
        _button->interactable = false;
    }
}

}  // namespace game
