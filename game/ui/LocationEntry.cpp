/*
 * Drives one location's tile in the lobby: it shows the name, icon and price, enters the location
 * when the tile is pressed and starts a purchase from the buy button. Each enable subscribes to
 * shop, money and language changes and loads the catalogue record; every such change then runs
 * UpdateView, which repaints the tile from the current state. No purchase completes here: the tile
 * checks level and money, then hands over to the confirmation panel.
 */
#include "game/ui/LocationEntry.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiProperties.h"
#include "game/core/PlayerData.h"
#include "game/economy/ShopDataManager.h"
#include "game/net/NetworkManager.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/GlobalMenu.h"
#include "game/ui/UiLinks.h"

namespace game {

void LocationEntry::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"id", _id},
                               {"locationName", _locationName},
                               {"icon", _icon},
                               {"lockedIcon", _lockedIcon},
                               {"nameBackColor", _nameBackColor, engine::ReadColor},
                               {"nameBackLockedColor", _nameBackLockedColor, engine::ReadColor},
                               {"nameTextColor", _nameTextColor, engine::ReadColor},
                               {"nameTextLockedColor", _nameTextLockedColor, engine::ReadColor},
                               {"nameText", _nameTextPath},
                               {"iconImage", _iconImagePath},
                               {"nameBackground", _nameBackgroundPath},
                               {"buyButton", _buyButtonPath},
                               {"priceText", _priceTextPath}});
}

void LocationEntry::Awake() {
    _nameTextField = FindLinkedComponent<engine::Text>(*this, _nameTextPath);
    _iconImage = FindLinkedComponent<engine::Image>(*this, _iconImagePath);
    _nameBackground = FindLinkedComponent<engine::Image>(*this, _nameBackgroundPath);
    _buyButton = FindLinkedComponent<engine::Button>(*this, _buyButtonPath);
    _priceText = FindLinkedComponent<engine::Text>(*this, _priceTextPath);
    _btn = Object().GetComponent<engine::Button>();
    // Bound on waking, not at the first frame: a press can reach a lobby opened this frame.
    if (_btn) {
        _btn->onClick.AddListener(this, [this] { OnMainButtonClicked(); });
    }
}

void LocationEntry::OnEnable() {
    _locationsChanged =
        ShopDataManager::Of(App()).LocationDataChangedEvent.Subscribe([this] { UpdateView(); });
    _moneyChanged = PlayerData::Of(App()).MoneyChangedEvent.Subscribe([this] { UpdateView(); });
    // The settings over the lobby can change the language while the names show.
    _languageChanged =
        LocalizationManager::Of(App()).LanguageChangedEvent.Subscribe([this] { UpdateView(); });
    // Repaints on every enable, which picks up changes that happened while the tile was disabled
    // and not subscribed.
    Initialize(_id);
}

void LocationEntry::OnDisable() {
    _locationsChanged.Disconnect();
    _moneyChanged.Disconnect();
    _languageChanged.Disconnect();
}

void LocationEntry::Initialize(int id) {
    const ShopItemData* entry = ShopDataManager::Of(App()).GetShopData().GetLocation(id);
    if (!entry) {
        App().GetLog().Error("Location " + std::to_string(id) + " is not in the shop catalogue.");
    }
    if (entry) {
        _data = *entry;
    } else {
        // An id without a catalogue record gets a default one, so no data from an earlier call
        // stays in _data.
        _data = ShopItemData{};
        _data.Id = id;
    }
    if (_buyButton) {
        // Initialize runs at every enable, so without this the handler would be added again each
        // time. It also drops listeners that others have bound to the button.
        _buyButton->onClick.RemoveAllListeners();
        _buyButton->onClick.AddListener(this, [this] { OnBuyButtonClicked(); });
    }
    UpdateView();
}

void LocationEntry::UpdateView() {
    const bool owned = ShopDataManager::Of(App()).IsLocationBought(_id);
    bool notHere = true;
    // The scene is compared only while in a room. In a room of scene 3, an owned tile with id 3
    // cannot be pressed and takes the locked look; outside a room it can be entered.
    if (NetworkManager* net = NetworkManager::Instance(App()); net && net->InRoom()) {
        notHere = App().ActiveSceneIndex() != _id;
    }
    const bool enterable = owned && notHere;
    if (_btn) {
        _btn->interactable = enterable;
    }
    if (_iconImage) {
        _iconImage->sprite = enterable ? _icon : _lockedIcon;
    }
    if (_nameBackground) {
        _nameBackground->color = enterable ? _nameBackColor : _nameBackLockedColor;
    }
    if (_nameTextField) {
        _nameTextField->color = enterable ? _nameTextColor : _nameTextLockedColor;
        _nameTextField->text = LocalizationManager::Of(App()).GetText(_locationName);
    }
    if (_buyButton) {
        // Follows ownership alone, so the tile of the current location looks locked but offers no
        // purchase.
        _buyButton->Object().SetActive(!owned);
    }
    if (_priceText && !owned) {
        _priceText->text = std::to_string(_data.Price);
    }
}

// Relies on UpdateView, which makes the button interactable only for an owned location other than
// the current one.
void LocationEntry::OnMainButtonClicked() {
    if (GlobalMenu* overlay = GlobalMenu::Instance(App())) {
        overlay->StartScene(_id);
    }
}

void LocationEntry::OnBuyButtonClicked() {
    GlobalMenu* overlay = GlobalMenu::Instance(App());
    if (!overlay) {
        return;
    }
    const PlayerData& profile = PlayerData::Of(App());
    // Level is tested before money, so a player short of both sees only the level panel. Both
    // tests are strict: with a required level of 5 and a price of 100, level 5 and exactly 100
    // coins pass.
    if (profile.Level() < _data.RequiredLevel) {
        overlay->ShowNoLevelPanel(true);
        return;
    }
    if (profile.Money() < _data.Price) {
        overlay->ShowNoMoneyPanel(true);
        return;
    }
    // The name goes over as the untranslated key, the same one that UpdateView gives to GetText.
    overlay->ShowBuyConfirmationPanel(_nameBackColor, _icon, _locationName, _id, _data.Price);
}

}  // namespace game
