#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace bots {
class Bot;
}

namespace engine {
class ContentLibrary;
}

namespace client {

// What the player's frame tells the companions: how many are wanted and where the player is.
struct CompanionOrders {
    int wanted = 0;    // the Bots setting, 0 to its maximum
    int location = 0;  // the player's scene index; 0 in the menus, where the bots stay where they are
    std::string room;  // the player's room; empty outside one

    bool operator==(const CompanionOrders&) const = default;
};

// A line for the player's log about a companion.
struct CompanionNews {
    engine::LogLevel level = engine::LogLevel::Info;
    std::string text;
};

struct CompanionSettings {
    std::string host;
    std::uint16_t port = 0;
    std::filesystem::path dataRoot;  // each bot keeps its data in a folder of its own below
    std::filesystem::path contentDir;
    std::uint64_t seed = 1;
};

// The companion bots themselves: whole game clients, each wearing one of the catalogue's characters,
// that enter the player's location and follow them to the next. Made, stepped and destroyed on one
// thread; it shares nothing with the player's game but the relay they both reach over the network.
class CompanionCrew {
public:
    explicit CompanionCrew(CompanionSettings settings);
    CompanionCrew(const CompanionCrew&) = delete;
    CompanionCrew& operator=(const CompanionCrew&) = delete;
    ~CompanionCrew();

    // One step of dt seconds: the bots over the wanted number are told to leave (SeeOffLeavers lets
    // them go), at most one new bot joins, and every bot plays one frame.
    void Step(const CompanionOrders& orders, float dt);
    // Destroys the bots that were told to leave; call after their news reached the player, so the
    // player's log hears of a departure before the relay does.
    void SeeOffLeavers();

    std::size_t Count() const { return _bots.size(); }
    // What happened since the caller last emptied it; a bot's own errors come here under its name.
    std::vector<CompanionNews>& News() { return _news; }

private:
    struct Companion {
        std::unique_ptr<bots::Bot> bot;  // empty once it failed; the place stays so others keep their names
        std::string name;
        bool withPlayer = false;  // in the player's room at the last step
    };

    void Dismiss(int wanted);
    void Recruit();
    void StepOne(Companion& companion, const CompanionOrders& orders, float dt);
    void Fail(Companion& companion, const std::string& why);
    void Relay(const std::string& name, const engine::LogLine& line);  // a bot's error, to the player

    CompanionSettings _settings;
    std::vector<CompanionNews> _news;  // before the bots: a bot may still log while it is destroyed
    engine::Log _contentLog;
    // Read once for every bot: a bot starts sooner and is destroyed in a fraction of the time, since
    // freeing its own copy of the parsed content was most of a quit's wait.
    std::shared_ptr<engine::ContentLibrary> _content;
    std::vector<Companion> _bots;
    std::vector<Companion> _leavers;
};

}  // namespace client
