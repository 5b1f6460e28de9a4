#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Application;
}

namespace game {

// A prize of the roulette as the authors set it; its kind decides what taking it pays.
class PrizeItem {
public:
    virtual ~PrizeItem() = default;

    // {"kind": "Money" | "Exp" | "Level" | "Avatar", "icon", "isCountable", "value", "chance"};
    // nothing when the kind is unknown or a field has the wrong type.
    static std::shared_ptr<const PrizeItem> FromJson(const nlohmann::json& item);

    virtual void TakePrize(engine::Application& /*app*/) const {}

    std::string icon;
    bool isCountable = false;
    int value = 0;   // money, experience, a location id or a character id, by kind
    int chance = 0;  // the authors' note; the roulette does not read it
};

class MoneyPrize : public PrizeItem {
public:
    void TakePrize(engine::Application& app) const override;
};

class ExpPrize : public PrizeItem {
public:
    void TakePrize(engine::Application& app) const override;
};

// A location: granted when not owned, else half its shop price in money.
class LevelPrize : public PrizeItem {
public:
    void TakePrize(engine::Application& app) const override;
};

// A character: granted when not owned, else half its shop price in money.
class AvatarPrize : public PrizeItem {
public:
    void TakePrize(engine::Application& app) const override;
};

// A group of prizes won when the roll 0..99 falls within [minChance, maxChance].
struct Prize {
    std::string name;  // the authors' label
    std::vector<std::shared_ptr<const PrizeItem>> items;
    int minChance = 0;
    int maxChance = 0;

    std::shared_ptr<const PrizeItem> GetRandomPrizeItem(engine::Application& app) const;  // null when empty
};

}  // namespace game
