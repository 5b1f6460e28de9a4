#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// The overlay's confirmation of a location bought from the lobby's list. The entry has applied the
// level and money tests before it opens this; the buy button tests the money once more.
class BuyConfirmationPanel : public engine::Component {
public:
    // Paths below the panel: "titleBackground", "titleText", "itemIcon", "priceText",
    // "buyButton", "closeButton".
    void Configure(const nlohmann::json& properties) override;

    void Show(const glm::vec4& backColor, const std::string& itemIcon, const std::string& itemName,
              int itemId, int price);
    void OnBuyButtonClicked();
    void Hide() { Object().SetActive(false); }

    int ItemId() const { return _itemId; }
    int Price() const { return _price; }

protected:
    void Awake() override;

private:
    std::string _titleBackgroundPath = "Title";
    std::string _titleTextPath = "Title/Text";
    std::string _itemIconPath = "Icon";
    std::string _priceTextPath = "Price";
    std::string _buyButtonPath = "BuyButton";
    std::string _closeButtonPath = "CloseButton";
    engine::Ref<engine::Image> _titleBackgroundImage;
    engine::Ref<engine::Text> _titleTextField;
    engine::Ref<engine::Image> _itemIconImage;
    engine::Ref<engine::Text> _priceTextField;
    int _itemId = 0;
    int _price = 0;
};

}  // namespace game
