#pragma once

#include <string>

namespace game {

// One stored friend: another player known by the user id the multiplayer service gives them, with
// what was last seen of them.
struct MyFriendInfo {
    MyFriendInfo(std::string id, std::string name, int level, int charId)
        : Id(std::move(id)), Name(std::move(name)), Level(level), CharId(charId) {}

    std::string Id;  // the key of the entry, compared exactly
    std::string Name;
    int Level;
    int CharId;  // index into the catalogue's characters
};

}  // namespace game
