/*
 * Keeps the ownership lists and the catalogue in memory: the constructor loads all three, and
 * lookups are answered from those copies. A load that fails falls back in steps, from the player's
 * file to the default resource and from there to an empty result, with an error logged for broken
 * data. Purchases go through AddState, which changes a list first and then rewrites both files.
 * Each state's rank records the order of acquisition, and the lists of available ids are sorted by
 * it.
 */
#include "game/economy/ShopDataManager.h"

#include <algorithm>
#include <limits>

#include "engine/app/Application.h"
#include "engine/core/Files.h"

namespace game {

// The loaders are member functions that already use _app for paths, resources and the log, so _app
// has to stay declared before the data members in the class.
ShopDataManager::ShopDataManager(engine::Application& app)
    : _app(app),
      _charStates(GetStatesData(CharStatesFile)),
      _locationStates(GetStatesData(LocationStatesFile)),
      _shopData(LoadShopData()) {}

ShopDataManager& ShopDataManager::Of(engine::Application& app) {
    return app.Services().Owned<ShopDataManager>([&app] { return std::make_unique<ShopDataManager>(app); });
}

std::filesystem::path ShopDataManager::PathOf(const std::string& fileName) const {
    return _app.Config().dataDir / (fileName + ".txt");
}

ShopStatesData ShopDataManager::GetStatesData(const std::string& fileName) {
    const auto path = PathOf(fileName);
    std::error_code error;
    // The error_code overload keeps a failed query from throwing out of the constructor; it
    // returns false, as for a missing file.
    if (!std::filesystem::exists(path, error)) {
        return CreateFromDefault(fileName, true);
    }
    const auto text = engine::ReadStoreFile(path);
    // Unreadable text and text that does not parse both end as an empty optional, so one recovery
    // path below serves the two cases.
    if (auto data = text ? ShopStatesData::FromJson(*text) : std::nullopt) {
        return std::move(*data);
    }
    // The move has to come before CreateFromDefault, which writes to this same path.
    const auto aside = engine::MoveAside(path);
    _app.GetLog().Error("Ownership file " + path.string() + " is unreadable; kept as " +
                        (aside ? aside->string() : std::string("(could not move)")) +
                        ", starting from defaults.");
    // A broken file that could not be moved is left where it is rather than written over.
    return CreateFromDefault(fileName, aside.has_value());
}

// Parses the resource before anything is written, so a broken default does not reach the disk. The
// resource text itself is written, not data.ToJson(), which keeps the new file identical to the
// resource. When the write fails, the error is logged and the parsed states are still returned, so
// the shop works from memory.
ShopStatesData ShopDataManager::CreateFromDefault(const std::string& fileName, bool writeFile) {
    const auto text = _app.Content().TextResource(fileName);
    auto data = text ? ShopStatesData::FromJson(*text) : std::nullopt;
    if (!data) {
        _app.GetLog().Error("Default ownership resource " + fileName +
                            " is missing or broken; nothing is owned.");
        return {};
    }
    if (writeFile && !engine::WriteFileAtomically(PathOf(fileName), *text)) {
        _app.GetLog().Error("Ownership file " + PathOf(fileName).string() + " could not be created.");
    }
    return std::move(*data);
}

// Returns an empty catalogue on failure, so GetShopData has a valid object to refer to and callers
// need no null check.
ShopInfo ShopDataManager::LoadShopData() {
    const auto text = _app.Content().TextResource(ShopDataResource);
    auto info = text ? ShopInfo::FromJson(*text) : std::nullopt;
    if (!info) {
        _app.GetLog().Error(std::string("Shop catalogue ") + ShopDataResource +
                            " is missing or broken; the shop is empty.");
        return {};
    }
    return std::move(*info);
}

// A failed write is logged but not reported to the caller. The list in memory keeps the change,
// and since a save writes the whole list, the next successful one stores it too.
void ShopDataManager::SaveStatesData(const std::string& fileName, const ShopStatesData& data) {
    const auto path = PathOf(fileName);
    if (!engine::WriteFileAtomically(path, data.ToJson())) {
        _app.GetLog().Error("Ownership file " + path.string() + " could not be saved.");
    }
}

void ShopDataManager::Save() {
    SaveStatesData(CharStatesFile, _charStates);
    SaveStatesData(LocationStatesFile, _locationStates);
}

int ShopDataManager::GetMaxRank(const ShopStatesData& data) {
    // max_element returns end() for an empty list, which must not be dereferenced.
    if (data.ItemStates.empty()) {
        return 0;
    }
    return std::max_element(data.ItemStates.begin(), data.ItemStates.end(),
                            [](const auto& a, const auto& b) { return a.BoughtRank < b.BoughtRank; })
        ->BoughtRank;
}

// Save writes only _charStates and _locationStates, so data has to be one of these two for the
// change to reach the disk. With ranks 1, 2 and 4 stored, an unknown id gets rank 5; an id stored
// as not bought with rank 2 becomes bought and stays at 2.
void ShopDataManager::AddState(ShopStatesData& data, int id, bool bought) {
    const auto it = std::find_if(data.ItemStates.begin(), data.ItemStates.end(),
                                 [id](const ShopItemStateData& s) { return s.Id == id; });
    if (it != data.ItemStates.end()) {
        if (it->IsBought) {
            return;
        }
        it->IsBought = true;
    } else {
        const int maxRank = GetMaxRank(data);
        // At the largest int the rank stays where it is, because adding one would overflow; the
        // new state then shares the top rank.
        data.AddItemState({id, bought, maxRank == std::numeric_limits<int>::max() ? maxRank : maxRank + 1});
    }
    Save();
}

void ShopDataManager::AddLocationItemState(int id) {
    AddState(_locationStates, id, true);
    // Raised after the state is stored, so a listener that asks IsLocationBought already gets the
    // new answer.
    LocationDataChangedEvent();
}

// Returns a copy, so the result stays valid when the list later grows.
std::optional<ShopItemStateData> ShopDataManager::FindState(const ShopStatesData& data, int id) {
    const auto it = std::find_if(data.ItemStates.begin(), data.ItemStates.end(),
                                 [id](const ShopItemStateData& s) { return s.Id == id; });
    return it == data.ItemStates.end() ? std::nullopt : std::optional(*it);
}

// A stored state is not enough: an entry whose IsBought is false counts as not owned, just like an
// absent one.
bool ShopDataManager::IsCharBought(int charId) const {
    const auto state = GetCharState(charId);
    return state && state->IsBought;
}

bool ShopDataManager::IsLocationBought(int locId) const {
    const auto state = GetLocationState(locId);
    return state && state->IsBought;
}

// Sorts a copy, leaving the stored order alone. Ids 5, 8 and 9 with ranks 1, 3 and 3 come out as
// 8, 9, 5. IsBought is not looked at, so states that are not bought are listed too.
std::vector<int> ShopDataManager::GetAvailableItemsList(const ShopStatesData& data) {
    auto states = data.ItemStates;
    std::stable_sort(states.begin(), states.end(),
                     [](const auto& a, const auto& b) { return a.BoughtRank > b.BoughtRank; });
    std::vector<int> ids;
    ids.reserve(states.size());
    for (const auto& s : states) {
        ids.push_back(s.Id);
    }
    return ids;
}

std::vector<ShopItemData> ShopDataManager::GetShopItemsByLevel(const std::vector<ShopItemData>& data,
                                                               int reqLevel) {
    std::vector<ShopItemData> items;
    std::copy_if(data.begin(), data.end(), std::back_inserter(items), [reqLevel](const ShopItemData& d) {
        // Equality picks what one level newly unlocks: for level 3, entries that require 1 or 2
        // are left out.
        return d.RequiredLevel == reqLevel && !ShopInfo::IsReservedId(d.Id);
    });
    return items;
}

}  // namespace game
