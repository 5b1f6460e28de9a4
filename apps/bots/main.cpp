// Headless players for demos and load: each bot is a whole game client that joins a location on a
// running relay and wanders there.

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <map>
#include <optional>
#include <string_view>
#include <thread>

#include "Bot.h"
#include "apps/common/ContentLocation.h"
#include "apps/version/BuildVersion.h"
#include "engine/core/Log.h"
#include "engine/scene/ContentLibrary.h"
#include "multiplayer/protocol/AppKey.h"
#include "multiplayer/protocol/RoomErrorCode.h"

namespace {

// Atomic, so the handler can write it at any moment while the main loop reads it.
std::atomic<bool> g_stopRequested{false};  // set by the signal handler

// Sets the flag and does nothing more, since very little is allowed inside a signal handler. The
// loop in main reads it once per frame, so a stop lets the current frame finish and the last
// report still prints.
void RequestStop(int) {
    g_stopRequested = true;
}

// The initial values are the command line defaults: main binds the fields to flags, and a flag
// that is not given leaves its field as it stands here.
struct Options {
    std::string server = "127.0.0.1:5055";
    int count = 15;
    int location = 1;
    double seconds = 0;  // 0: until stopped
    std::filesystem::path dataRoot = std::filesystem::temp_directory_path() / "socialgame-bots";
    std::filesystem::path contentDir = apps::DefaultContentDir(GAME_CONTENT_DIR);
    std::uint64_t seed = 1;
    std::optional<std::filesystem::path> appKeyFile;
    float portalChance = 0.5f;
    float flagChance = 0.3f;
};

// Splits at the last colon and writes host and port only after the checks have passed.
// "relay:5055" gives "relay" and 5055, while "relay", ":5055" and "relay:70000" return false and
// leave both outputs untouched.
bool ParseServer(const std::string& text, std::string& host, std::uint16_t& port) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    // stoi throws when the text does not start with a number or the number does not fit an int;
    // both become a plain false.
    try {
        const int value = std::stoi(text.substr(colon + 1));
        if (value < 1 || value > 65535) {
            return false;
        }
        port = static_cast<std::uint16_t>(value);
    } catch (const std::exception&) {
        return false;
    }
    host = text.substr(0, colon);
    return true;
}

// Bots out of a room because the location was refused are counted by why, for whoever runs them.
void Report(std::vector<std::unique_ptr<bots::Bot>>& all) {
    std::map<std::string, int> rooms;
    std::map<std::string_view, int> refused;
    int waiting = 0;
    for (auto& bot : all) {
        // A room seen for the first time starts at zero in the map, so its first bot makes it 1.
        bot->InRoom() ? ++rooms[bot->RoomName()] : ++waiting;
        if (!bot->InRoom() && bot->LocationRefused() != mp::protocol::RoomErrorCode::Ok) {
            // A refused bot was already counted as waiting, so these numbers are part of "not yet"
            // and do not add to it: 15 bots with 12 in rooms and 2 refused print 12 in rooms, 3
            // not yet, 2 refused.
            ++refused[mp::protocol::RoomErrorCodeName(bot->LocationRefused())];
        }
    }
    std::cout << "bots: " << all.size() - static_cast<std::size_t>(waiting) << " in rooms, " << waiting
              << " not yet;";
    for (const auto& [name, players] : rooms) {
        std::cout << " room " << name << ": " << players;
    }
    for (const auto& [cause, count] : refused) {
        std::cout << " refused (" << cause << "), trying again later: " << count;
    }
    std::cout << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Headless players that join a location on a running relay and wander there"};
    cli.set_version_flag("--version", std::string("bots ") + apps::BuildVersion);
    Options options;
    cli.add_option("--server", options.server, "the relay, host:port")->capture_default_str();
    cli.add_option("--count", options.count, "how many bots")
        ->check(CLI::Range(1, 2000))
        ->capture_default_str();
    cli.add_option("--location", options.location, "scene index of the location to enter")
        ->check(CLI::Range(1, 255))
        ->capture_default_str();
    cli.add_option("--seconds", options.seconds, "run this long, then exit (0: until stopped)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    cli.add_option("--data", options.dataRoot, "folder under which each bot keeps its data")
        ->capture_default_str();
    cli.add_option("--portal-chance", options.portalChance,
                   "chance (0 to 1) that a bot goes through a portal that opens")
        ->check(CLI::Range(0.0f, 1.0f))
        ->capture_default_str();
    cli.add_option(
           "--flag-chance", options.flagChance,
           "chance (0 to 1) that an idle bot starts a flag game gathering each half minute; bots always "
           "join a gathering, a countdown or a running match")
        ->check(CLI::Range(0.0f, 1.0f))
        ->capture_default_str();
    cli.add_option("--seed", options.seed, "seed of the first bot; the others count up from it")
        ->capture_default_str();
    cli.add_option("--app-key-file", options.appKeyFile,
                   std::string("file whose first line is the relay's application key; without it the key "
                               "comes from the environment variable ") +
                       mp::protocol::kAppKeyEnvironment);
    cli.add_option("--content", options.contentDir, "the authored content folder")->capture_default_str();
    CLI11_PARSE(cli, argc, argv);
    // Loaded ahead of the content and the bots, so a key error ends the run quickly, with exit
    // code 2.
    const mp::protocol::AppKeyResult appKey = mp::protocol::LoadAppKey(options.appKeyFile);
    if (!appKey.error.empty()) {
        std::cerr << "bots: " << appKey.error << std::endl;
        return 2;
    }

    std::string host;
    std::uint16_t port = 0;
    if (!ParseServer(options.server, host, port)) {
        std::cerr << "--server wants host:port with a port of 1 to 65535, not " << options.server
                  << std::endl;
        return 2;
    }
    // From here on Ctrl+C no longer kills the process. One pressed during start-up is held in the
    // flag until the loop first checks it, after the bots have been made.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    // The bots share one read of the content: a crowd starts and quits sooner, in less memory.
    engine::Log contentLog;
    // Added before the library is built on this log, so errors from the load itself reach stderr.
    contentLog.AddSink([](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) {
            std::cerr << "content: " << line.text << std::endl;
        }
    });
    const auto content = std::make_shared<engine::ContentLibrary>(options.contentDir, contentLog);

    // Declared after the content and its log, so the bots are destroyed first when main returns.
    std::vector<std::unique_ptr<bots::Bot>> all;
    for (int i = 0; i < options.count; ++i) {
        bots::BotSettings settings;
        // Name, data folder and seed follow from the same number. Runs that share a data folder at
        // the same time therefore need seeds at least count apart: with 15 bots, seeds 1 and 16
        // give bot-1 to bot-15 and bot-16 to bot-30.
        settings.name = "bot-" + std::to_string(options.seed + static_cast<std::uint64_t>(i));
        settings.dataDir = options.dataRoot / settings.name;
        settings.contentDir = options.contentDir;
        settings.content = content;
        settings.host = host;
        settings.port = port;
        settings.appKey = appKey.key;
        settings.location = options.location;
        settings.seed = options.seed + static_cast<std::uint64_t>(i);
        // Spreads the joins out: the first bot has no delay, the fifth has 1 second and the
        // fifteenth 3.5 seconds.
        settings.joinDelay = 0.25f * static_cast<float>(i);
        settings.portalChance = options.portalChance;
        settings.flagChance = options.flagChance;
        all.push_back(std::make_unique<bots::Bot>(settings));
    }

    using Clock = std::chrono::steady_clock;
    constexpr float FrameSeconds = 1.0f / 60.0f;
    const auto start = Clock::now();
    auto nextFrame = start;
    auto nextReport = start;
    while (!g_stopRequested) {
        for (auto& bot : all) {
            // The step is fixed whatever the real frame took, so on an overloaded machine the
            // bots' time runs slower instead of in larger steps.
            bot->Step(FrameSeconds);
        }
        const auto now = Clock::now();
        if (now >= nextReport) {
            Report(all);
            // Counted from now and not from the planned time, so a late report is not followed by
            // extra ones.
            nextReport = now + std::chrono::seconds(2);
        }
        // Tested after the bots have stepped, so even a very short limit plays one frame.
        if (options.seconds > 0 && std::chrono::duration<double>(now - start).count() >= options.seconds) {
            break;
        }
        // 16667 microseconds is a sixtieth of a second, rounded. Adding it to the planned time,
        // not to now, lets shorter sleeps make up for a frame that ran slightly long.
        nextFrame += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(nextFrame);
        if (Clock::now() > nextFrame + std::chrono::milliseconds(100)) {
            nextFrame = Clock::now();  // fell behind: do not try to catch up in a burst
        }
    }
    Report(all);
    return 0;
}
