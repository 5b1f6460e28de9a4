#pragma once

#include <string>

#include "engine/scene/GameObject.h"

namespace engine {
class Text;
}  // namespace engine

namespace game {

class CinemaShop;

// The ticket booth's offer: the price, a buy button and a close button. Without enough money the
// overlay's no-money panel opens over it and the offer stays.
//
// Template properties: "priceText", "buyButton", "closeButton" (paths below the panel).
class CinemaShopPanel : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void Show(CinemaShop& shop);
    void Hide();
    void OnBuyButtonClick();
    void OnCloseButtonClick() { Hide(); }

    CinemaShop* Shop() const { return _shop.Get(); }

protected:
    void Awake() override;

private:
    std::string _pricePath = "Price";
    std::string _buyButtonPath = "BuyButton";
    std::string _closeButtonPath = "CloseButton";
    engine::Ref<engine::Text> _priceTextField;
    engine::Ref<CinemaShop> _shop;
};

}  // namespace game
