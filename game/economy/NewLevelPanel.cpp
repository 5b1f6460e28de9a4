/*
 * Fills itself anew each time it is enabled, from the profile's current level and the shop entries
 * for that level. Awake gathers the text fields and item views that OnEnable writes to, so it has
 * to run first. Leaving goes either through the shop button, which raises a run flag and exits the
 * location, or through Hide, which may pass on to the rate panel.
 */
#include "game/economy/NewLevelPanel.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/economy/ShopDataManager.h"
#include "game/economy/ShopItemSimpleView.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/GameManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/UiLinks.h"

namespace game {

void NewLevelPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"itemsAvailablePanel", _itemsAvailablePath},
                               {"noItemsPanel", _noItemsPath},
                               {"levelTexts", _levelTextPaths},
                               {"shopItemViews", _viewPaths},
                               {"shopButton", _shopButtonPath},
                               {"closeButton", _closeButtonPath}});
}

void NewLevelPanel::Awake() {
    _itemsAvailablePanel = FindLinked(*this, _itemsAvailablePath);
    _noItemsPanel = FindLinked(*this, _noItemsPath);
    for (const std::string& path : _levelTextPaths) {
        // A path that leads to no text is left out, so the list holds no null and OnEnable can use
        // its entries unchecked; the views below are treated alike.
        if (auto* text = FindLinkedComponent<engine::Text>(*this, path)) {
            _levelTextFields.push_back(text);
        }
    }
    for (const std::string& path : _viewPaths) {
        if (auto* view = FindLinkedComponent<ShopItemSimpleView>(*this, path)) {
            _shopItemViews.push_back(view);
        }
    }
    if (!_shopButtonPath.empty()) {
        BindButton(*this, _shopButtonPath, [this] { OnShopButtonClick(); });
    }
    if (!_closeButtonPath.empty()) {
        BindButton(*this, _closeButtonPath, [this] { Hide(); });
    }
}

void NewLevelPanel::OnEnable() {
    engine::Application& app = App();
    PlayerData& profile = PlayerData::Of(app);
    const int level = profile.Level();
    // The flag is kept in the profile and read again in Hide, so the rate panel follows once this
    // one is closed.
    if (level == 1) {
        profile.SetIsWaitingForRatePanel(true);
    }
    const std::string title = LocalizationManager::Of(app).GetText("Level") + " " + std::to_string(level);
    for (engine::Text* text : _levelTextFields) {
        text->text = title;
    }
    const ShopDataManager& shop = ShopDataManager::Of(app);
    std::vector<ShopItemData> items = shop.GetShopCharactersByLevel(level);
    const std::vector<ShopItemData> locations = shop.GetShopLocationsByLevel(level);
    // Characters stand before locations here, and the stable sort below keeps that order between
    // equal prices.
    items.insert(items.end(), locations.begin(), locations.end());
    const auto show = [](const engine::Ref<engine::GameObject>& object, bool shown) {
        if (object) {
            object->SetActive(shown);
        }
    };
    if (items.empty()) {
        show(_itemsAvailablePanel, false);
        show(_noItemsPanel, true);
        return;
    }
    show(_noItemsPanel, false);
    show(_itemsAvailablePanel, true);
    // Views filled at an earlier opening are cleared first, since the loop below touches only as
    // many as there are items.
    for (ShopItemSimpleView* view : _shopItemViews) {
        view->Hide();
    }
    // Dearest first, so that the cheapest drop out when views are short: with prices 300, 500 and
    // 800 and two views, 800 and 500 are shown.
    std::stable_sort(items.begin(), items.end(),
                     [](const ShopItemData& a, const ShopItemData& b) { return a.Price > b.Price; });
    for (std::size_t i = 0; i < std::min(items.size(), _shopItemViews.size()); ++i) {
        _shopItemViews[i]->Show(items[i].Icon);
    }
}

void NewLevelPanel::OnShopButtonClick() {
    // The flag is set before Exit, so it is already up when the location is left.
    MenuManager::RunFlags(App()).IsShopFlag = true;
    if (GameManager* menu = GameManager::Instance(App())) {
        menu->Exit();
    }
}

void NewLevelPanel::Hide() {
    Object().SetActive(false);
    if (PlayerData::Of(App()).IsWaitingForRatePanel()) {
        if (GameManager* menu = GameManager::Instance(App())) {
            menu->ShowRatePanel();
        }
    }
}

}  // namespace game
