/*
 * Holds the friend lists in memory and converts them to and from JSON text. Adding, updating and
 * deleting all find their entry by id through FindFriend, which searches Friends but not
 * FriendsToRemove. ToJson and FromJson use the same keys and keep the order of the entries.
 */
#include "game/social/FriendsData.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game/core/JsonFields.h"

namespace game {

namespace {
using Json = nlohmann::ordered_json;
using namespace json_fields;

Json ListToJson(const FriendList& list) {
    Json array = Json::array();
    for (const auto& f : list) {
        Json entry;
        // An ordered_json object keeps its keys in the order they are set, so the order of these
        // lines is the order in the text.
        entry["Id"] = f->Id;
        entry["Name"] = f->Name;
        entry["Level"] = f->Level;
        entry["CharId"] = f->CharId;
        array.push_back(std::move(entry));
    }
    return array;
}

std::optional<FriendList> ListFromJson(const Json& array) {
    FriendList list;
    for (const auto& e : array) {
        // All or nothing: one entry with a missing or mistyped field rejects the whole list. An
        // empty array is valid and gives an empty list.
        if (!HasString(e, "Id") || !HasString(e, "Name") || !HasInt(e, "Level") || !HasInt(e, "CharId")) {
            return std::nullopt;
        }
        list.push_back(std::make_shared<MyFriendInfo>(e["Id"].get<std::string>(),
                                                      e["Name"].get<std::string>(), e["Level"].get<int>(),
                                                      e["CharId"].get<int>()));
    }
    return list;
}
}  // namespace

std::shared_ptr<MyFriendInfo> FriendsData::FindFriend(const std::string& friendId) const {
    const auto it =
        std::find_if(Friends.begin(), Friends.end(), [&](const auto& f) { return f->Id == friendId; });
    return it == Friends.end() ? nullptr : *it;
}

void FriendsData::AddFriend(const std::string& id, const std::string& name, int level, int charId) {
    // Adding id "7" twice therefore leaves one entry, at its first position, with the name, level
    // and character of the second call.
    if (UpdateFriendInfo(id, name, level, charId)) {
        return;
    }
    FriendList friends = Friends;
    friends.push_back(std::make_shared<MyFriendInfo>(id, name, level, charId));
    Friends = std::move(friends);
}

bool FriendsData::UpdateFriendInfo(const std::string& id, const std::string& name, int level, int charId) {
    const auto entry = FindFriend(id);
    if (!entry) {
        return false;
    }
    // An entry already moved to FriendsToRemove is not found above, so it keeps the values it had
    // when it was removed.
    entry->Name = name;
    entry->Level = level;
    entry->CharId = charId;
    return true;
}

void FriendsData::DeleteFriend(const std::string& id, bool completely) {
    const auto entry = FindFriend(id);
    if (!entry) {
        return;
    }
    FriendList friends;
    // Compares the pointers, not the ids, so exactly the entry found above is left out and the
    // others keep their order.
    std::copy_if(Friends.begin(), Friends.end(), std::back_inserter(friends),
                 [&](const auto& f) { return f != entry; });
    Friends = std::move(friends);
    if (!completely) {
        FriendList toRemove = FriendsToRemove;
        toRemove.push_back(entry);
        FriendsToRemove = std::move(toRemove);
    }
}

std::string FriendsData::ToJson() const {
    Json root;
    root["Friends"] = ListToJson(Friends);
    root["FriendsToRemove"] = ListToJson(FriendsToRemove);
    // A name from the network may hold broken UTF-8; it is written with replacement characters.
    return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<FriendsData> FriendsData::FromJson(const std::string& text) {
    // The false turns exceptions off: text that is not JSON comes back as a discarded value, which
    // the next test catches.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !HasArray(root, "Friends") || !HasArray(root, "FriendsToRemove")) {
        return std::nullopt;
    }
    auto friends = ListFromJson(root["Friends"]);
    auto toRemove = ListFromJson(root["FriendsToRemove"]);
    if (!friends || !toRemove) {
        return std::nullopt;
    }
    return FriendsData{std::move(*friends), std::move(*toRemove)};
}

}  // namespace game
