#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "game/economy/ShopInfo.h"
#include "game/economy/ShopStatesData.h"

namespace engine {
class Application;
}

namespace game {

// What the shop sells (the "Shop data" catalogue) and what the player owns: characters in
// "CharStatesData.txt" and locations in "LocationStatesData.txt" in the data folder. Loaded when the
// application first asks for it (Of); every change is written to disk at once. It knows nothing of
// money or levels: callers apply the purchase rule.
class ShopDataManager {
public:
    static constexpr const char* CharStatesFile = "CharStatesData";
    static constexpr const char* LocationStatesFile = "LocationStatesData";
    static constexpr const char* ShopDataResource = "Shop data";

    explicit ShopDataManager(engine::Application& app);
    ShopDataManager(const ShopDataManager&) = delete;
    ShopDataManager& operator=(const ShopDataManager&) = delete;

    static ShopDataManager& Of(engine::Application& app);

    const ShopInfo& GetShopData() const { return _shopData; }

    // Loads one ownership file; a missing one is created from the resource of the same name, byte
    // for byte. A file that cannot be read or is not ownership data is logged, moved aside and
    // replaced by the default resource.
    ShopStatesData GetStatesData(const std::string& fileName);
    void SaveStatesData(const std::string& fileName, const ShopStatesData& data);
    void Save();  // writes both files

    static int GetMaxRank(const ShopStatesData& data);  // 0 when there is no state
    // Owns the item: a state not bought becomes bought at its old rank; a new state ranks above all.
    // Nothing is written when the item is owned already.
    void AddState(ShopStatesData& data, int id, bool bought);
    void AddCharItemState(int id) { AddState(_charStates, id, true); }
    // Raises LocationDataChangedEvent, also when the location was owned already.
    void AddLocationItemState(int id);

    std::optional<ShopItemStateData> GetCharState(int id) const { return FindState(_charStates, id); }
    std::optional<ShopItemStateData> GetLocationState(int id) const { return FindState(_locationStates, id); }
    bool IsCharBought(int charId) const;
    bool IsLocationBought(int locId) const;

    // Ids of every stored state, latest acquisition first; equal ranks keep stored order.
    static std::vector<int> GetAvailableItemsList(const ShopStatesData& data);
    std::vector<int> GetAvailableCharactersList() const { return GetAvailableItemsList(_charStates); }
    std::vector<int> GetAvailableLocationsList() const { return GetAvailableItemsList(_locationStates); }

    // Entries whose RequiredLevel is exactly reqLevel, in catalogue order, reserved ids left out.
    static std::vector<ShopItemData> GetShopItemsByLevel(const std::vector<ShopItemData>& data, int reqLevel);
    std::vector<ShopItemData> GetShopCharactersByLevel(int level) const {
        return GetShopItemsByLevel(_shopData.Characters(), level);
    }
    std::vector<ShopItemData> GetShopLocationsByLevel(int level) const {
        return GetShopItemsByLevel(_shopData.Locations(), level);
    }

    engine::Event<> LocationDataChangedEvent;

private:
    static std::optional<ShopItemStateData> FindState(const ShopStatesData& data, int id);
    std::filesystem::path PathOf(const std::string& fileName) const;
    ShopStatesData CreateFromDefault(const std::string& fileName, bool writeFile);
    ShopInfo LoadShopData();

    engine::Application& _app;
    ShopStatesData _charStates;
    ShopStatesData _locationStates;
    ShopInfo _shopData;
};

}  // namespace game
