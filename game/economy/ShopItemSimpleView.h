#pragma once

#include <string>

#include "engine/scene/GameObject.h"

namespace engine {
class Image;
}

namespace game {

// A bare icon of a shop item, as the new-level panel shows what a level unlocks.
class ShopItemSimpleView : public engine::Component {
public:
    void Show(const std::string& icon);
    void Hide();
    std::string Icon();

    // "iconImage": path of the picture below the view (the view's own picture when empty).
    void Configure(const nlohmann::json& properties) override;

private:
    engine::Image* IconImage();

    std::string _iconImagePath;
    engine::Image* _iconImage = nullptr;
};

}  // namespace game
