/*
 * Fills a purchase dialog with a location's name, colour, icon and price, and carries out the
 * purchase when the player confirms. Awake resolves the linked widgets and wires the two buttons;
 * Show then activates the object, writes the texts and remembers the id and price. The buy click
 * takes no arguments and works from those two remembered values, so Show has to come before it.
 */
#include "game/ui/BuyConfirmationPanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/economy/ShopDataManager.h"
#include "game/services/AnalyticManager.h"
#include "game/ui/UiLinks.h"

namespace game {

void BuyConfirmationPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"titleBackground", _titleBackgroundPath},
                               {"titleText", _titleTextPath},
                               {"itemIcon", _itemIconPath},
                               {"priceText", _priceTextPath},
                               {"buyButton", _buyButtonPath},
                               {"closeButton", _closeButtonPath}});
}

void BuyConfirmationPanel::Awake() {
    _titleBackgroundImage = FindLinkedComponent<engine::Image>(*this, _titleBackgroundPath);
    _titleTextField = FindLinkedComponent<engine::Text>(*this, _titleTextPath);
    _itemIconImage = FindLinkedComponent<engine::Image>(*this, _itemIconPath);
    _priceTextField = FindLinkedComponent<engine::Text>(*this, _priceTextPath);
    BindButton(*this, _buyButtonPath, [this] { OnBuyButtonClicked(); });
    BindButton(*this, _closeButtonPath, [this] { Hide(); });
}

void BuyConfirmationPanel::Show(const glm::vec4& backColor, const std::string& itemIcon,
                                const std::string& itemName, int itemId, int price) {
    Object().SetActive(true);  // first, so the parts are resolved when it wakes
    if (_titleBackgroundImage) {
        _titleBackgroundImage->color = backColor;
    }
    if (_titleTextField) {
        _titleTextField->text = itemName;
    }
    if (_itemIconImage) {
        _itemIconImage->sprite = itemIcon;
    }
    if (_priceTextField) {
        _priceTextField->text = std::to_string(price);
    }
    // Stored outside the widget checks, so the purchase uses this item and price even when a label
    // or icon is not linked.
    _itemId = itemId;
    _price = price;
}

void BuyConfirmationPanel::OnBuyButtonClicked() {
    PlayerData& profile = PlayerData::Of(App());
    // A balance equal to the price is enough: 300 buys an item of 300 and leaves 0, while 299
    // returns here with the panel still open and nothing changed.
    if (profile.Money() < _price) {
        return;
    }
    // Owned first: a crash between the two writes then never costs the player money.
    ShopDataManager::Of(App()).AddLocationItemState(_itemId);
    profile.SetMoney(profile.Money() - _price);
    // Hiding just deactivates the object, so _itemId is still valid for the analytics call below.
    Hide();
    if (AnalyticManager* analytics = AnalyticManager::Instance(App())) {
        analytics->LocationPurchase(_itemId, "Locations list");
    }
}

}  // namespace game
