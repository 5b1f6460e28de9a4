#pragma once

#include <filesystem>
#include <string>

#include "game/social/FriendsData.h"

namespace engine {
class Application;
}

namespace game {

// The local player's friends, kept in "FriendsData.txt" in the data folder. Loaded when the
// application first asks for it (Of), rewritten whole after every add, update or delete.
class FriendsManager {
public:
    static constexpr const char* FileName = "FriendsData";
    static constexpr const char* DefaultText = R"({"Friends": [], "FriendsToRemove": []})";

    explicit FriendsManager(engine::Application& app);
    FriendsManager(const FriendsManager&) = delete;
    FriendsManager& operator=(const FriendsManager&) = delete;

    static FriendsManager& Of(engine::Application& app);

    // New arrays each call; the entries are shared with the store.
    FriendList GetFriendsList() const { return _friendsData.Friends; }
    FriendList GetFriendsToRemoveList() const { return _friendsData.FriendsToRemove; }
    bool IsFriend(const std::string& id) const { return _friendsData.IsFriend(id); }

    void AddFriend(const std::string& id, const std::string& name, int level, int charId);
    // Saves whether or not the id is a friend.
    void UpdateFriend(const std::string& id, const std::string& name, int level, int charId);
    // Unless completely, the removed friend still has to be told, so it goes to FriendsToRemove.
    void DeleteFriend(const std::string& id, bool completely);
    void Save();

    // Loads the file of that name, creating it with the default text when missing. A file that cannot
    // be read or is not friends data is logged, moved aside and replaced by the default.
    FriendsData GetFriendsData(const std::string& fileName);
    void SaveFriendsData(const std::string& fileName, const FriendsData& data);

private:
    std::filesystem::path PathOf(const std::string& fileName) const;
    FriendsData CreateDefault(const std::filesystem::path& path);

    engine::Application& _app;
    FriendsData _friendsData;
};

}  // namespace game
