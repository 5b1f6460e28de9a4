/*
 * Turns authored JSON into prize objects whose class, chosen by "kind", decides what TakePrize
 * changes in the profile or the shop. The finished prizes are shared as pointers to const, so
 * several holders can keep the same one without altering it. Money and experience are added
 * directly, while locations and characters go through the shop's ownership state.
 */
#include "game/economy/PrizeItem.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "game/core/PlayerData.h"
#include "game/economy/ShopDataManager.h"

namespace game {
namespace {

// The match is exact, including case; null tells FromJson that the kind is unknown.
std::shared_ptr<PrizeItem> MakeOfKind(const std::string& kind) {
    if (kind == "Money") {
        return std::make_shared<MoneyPrize>();
    }
    if (kind == "Exp") {
        return std::make_shared<ExpPrize>();
    }
    if (kind == "Level") {
        return std::make_shared<LevelPrize>();
    }
    if (kind == "Avatar") {
        return std::make_shared<AvatarPrize>();
    }
    return nullptr;
}

void AddMoney(engine::Application& app, int amount) {
    PlayerData& profile = PlayerData::Of(app);
    profile.SetMoney(profile.Money() + amount);
}

}  // namespace

std::shared_ptr<const PrizeItem> PrizeItem::FromJson(const nlohmann::json& item) {
    try {
        std::shared_ptr<PrizeItem> prize = MakeOfKind(item.at("kind").get<std::string>());
        if (!prize) {
            return nullptr;
        }
        // Icon, countability and chance fall back to defaults when absent, while "kind" and
        // "value" are read with at(), which throws when the key is missing. A wrong type throws in
        // either case, and the handler below turns it into null.
        prize->icon = item.value("icon", std::string());
        prize->isCountable = item.value("isCountable", false);
        prize->value = item.at("value").get<int>();
        prize->chance = item.value("chance", 0);
        return prize;
    } catch (const nlohmann::json::exception&) {
        return nullptr;
    }
}

void MoneyPrize::TakePrize(engine::Application& app) const {
    AddMoney(app, value);
}

void ExpPrize::TakePrize(engine::Application& app) const {
    PlayerData& profile = PlayerData::Of(app);
    profile.SetExperience(profile.Experience() + value);
}

void LevelPrize::TakePrize(engine::Application& app) const {
    ShopDataManager& shop = ShopDataManager::Of(app);
    // Ownership is tested when the prize is taken, not when it is drawn, so winning the same
    // location twice grants it once and pays money the second time.
    if (!shop.IsLocationBought(value)) {
        shop.AddLocationItemState(value);
    } else if (const ShopItemData* entry = shop.GetShopData().GetLocation(value)) {
        AddMoney(app, static_cast<int>(entry->Price * 0.5));
    }
}

void AvatarPrize::TakePrize(engine::Application& app) const {
    ShopDataManager& shop = ShopDataManager::Of(app);
    if (!shop.IsCharBought(value)) {
        shop.AddCharItemState(value);
    } else if (const ShopItemData* entry = shop.GetShopData().GetCharacter(value)) {
        // The cast drops the fraction: a price of 1001 pays 500. A character the shop data does
        // not list has no price, and nothing is paid.
        AddMoney(app, static_cast<int>(entry->Price * 0.5));
    }
}

std::shared_ptr<const PrizeItem> Prize::GetRandomPrizeItem(engine::Application& app) const {
    if (items.empty()) {
        return nullptr;
    }
    // The draw is by position in the list, so an item listed twice has two places in it.
    return items[static_cast<std::size_t>(app.Rng().Range(0, static_cast<int>(items.size())))];
}

}  // namespace game
