#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {
class Application;
}

namespace game {

// The players the local player has blocked, by user id, kept in "BlockedPlayers.txt" in the data
// folder as {"Blocked": [ids]}. Loaded on first use and rewritten whole (atomically) on every change;
// an unreadable file is logged, kept aside and the list starts empty.
class BlockList {
public:
    static constexpr const char* FileName = "BlockedPlayers.txt";

    explicit BlockList(engine::Application& app);
    BlockList(const BlockList&) = delete;
    BlockList& operator=(const BlockList&) = delete;

    static BlockList& Of(engine::Application& app);

    bool IsBlocked(const std::string& userId) const;
    void Block(const std::string& userId);
    void Unblock(const std::string& userId);
    const std::vector<std::string>& Blocked() const { return _blocked; }

    engine::Event<> ChangedEvent;

private:
    std::filesystem::path Path() const;
    void Load();
    void Save();

    engine::Application& _app;
    std::vector<std::string> _blocked;  // in the order blocked
};

}  // namespace game
