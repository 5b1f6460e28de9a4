#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/social/MyFriendInfo.h"

namespace game {

using FriendList = std::vector<std::shared_ptr<MyFriendInfo>>;

// The friends file's root: the friends, and the removed friends who have not been told yet.
// Adding and removing build new arrays, so an array handed out earlier keeps its entries; the
// entries themselves are shared, so an update in place shows through every array.
struct FriendsData {
    FriendList Friends;          // in the order they were added
    FriendList FriendsToRemove;  // in the order of removal; only grows, may repeat an id

    std::shared_ptr<MyFriendInfo> FindFriend(const std::string& friendId) const;
    bool IsFriend(const std::string& id) const { return FindFriend(id) != nullptr; }
    // Updates the entry in place when the id is already a friend, else appends a new one.
    void AddFriend(const std::string& id, const std::string& name, int level, int charId);
    // False when the id is not a friend.
    bool UpdateFriendInfo(const std::string& id, const std::string& name, int level, int charId);
    // Removes the entry; unless completely, it is also appended to FriendsToRemove.
    void DeleteFriend(const std::string& id, bool completely);

    // The compact text of the file: keys Friends, FriendsToRemove; per entry Id, Name, Level, CharId.
    std::string ToJson() const;
    // Nothing when the text is not JSON of exactly that shape.
    static std::optional<FriendsData> FromJson(const std::string& text);
};

}  // namespace game
