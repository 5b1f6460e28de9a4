/*
 * Shows or hides a single icon, finding its image when it is first needed.
 */
#include "game/economy/ShopItemSimpleView.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "engine/ui/Image.h"
#include "game/ui/UiLinks.h"

namespace game {

void ShopItemSimpleView::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"iconImage", _iconImagePath}});
}

// Only a found image is remembered; after a failed lookup the next call searches again.
engine::Image* ShopItemSimpleView::IconImage() {
    if (!_iconImage) {
        _iconImage = _iconImagePath.empty() ? Object().GetComponent<engine::Image>()
                                            : FindLinkedComponent<engine::Image>(*this, _iconImagePath);
    }
    return _iconImage;
}

void ShopItemSimpleView::Show(const std::string& icon) {
    Object().SetActive(true);
    if (engine::Image* image = IconImage()) {
        image->sprite = icon;
    }
}

void ShopItemSimpleView::Hide() {
    Object().SetActive(false);
}

std::string ShopItemSimpleView::Icon() {
    // IconImage() has to be called first, because it fills _iconImage, which is read right after.
    return IconImage() ? _iconImage->sprite : std::string();
}

}  // namespace game
