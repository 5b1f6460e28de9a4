/*
 * Shows the price of the shop that opened it and guards the purchase. The buy button checks the
 * player's money here and only then lets CinemaShop take it and issue the ticket.
 */
#include "game/activities/CinemaShopPanel.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "game/activities/CinemaShop.h"
#include "game/core/PlayerData.h"
#include "game/ui/GlobalMenu.h"
#include "game/ui/UiLinks.h"

namespace game {

void CinemaShopPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(
        p, {{"priceText", _pricePath}, {"buyButton", _buyButtonPath}, {"closeButton", _closeButtonPath}});
}

void CinemaShopPanel::Awake() {
    _priceTextField = FindLinkedComponent<engine::Text>(*this, _pricePath);
    BindButton(*this, _buyButtonPath, [this] { OnBuyButtonClick(); });
    BindButton(*this, _closeButtonPath, [this] { OnCloseButtonClick(); });
}

void CinemaShopPanel::Show(CinemaShop& shop) {
    _shop = &shop;
    Object().SetActive(true);
    // Written at every opening, because the price belongs to the shop passed in.
    if (engine::Text* price = _priceTextField.Get()) {
        price->text = std::to_string(shop.Price());
    }
}

void CinemaShopPanel::Hide() {
    Object().SetActive(false);
}

void CinemaShopPanel::OnBuyButtonClick() {
    CinemaShop* shop = _shop.Get();
    if (!shop) {
        Hide();
        return;
    }
    // Having exactly the price is enough: 100 buys a ticket at 100. Too little returns without
    // Hide, so the offer is still there for another try.
    if (PlayerData::Of(App()).Money() < shop->Price()) {
        if (GlobalMenu* overlay = GlobalMenu::Instance(App())) {
            overlay->ShowNoMoneyPanel(true);
        }
        return;
    }
    shop->OnBuyButtonClick();
    Hide();
}

}  // namespace game
