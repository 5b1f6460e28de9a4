// The game client: one player's game in a window, or headless where there is no display.

#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <variant>

#include "ClientCommand.h"
#include "CompanionBots.h"
#include "EmbeddedRelay.h"
#include "HeadlessLoop.h"
#include "LocationShortcut.h"
#include "ServiceOptions.h"
#include "apps/common/ContentLocation.h"
#include "apps/common/ProcessLog.h"
#include "apps/version/BuildVersion.h"
#include "engine/app/Application.h"
#include "engine/core/FolderLock.h"
#include "engine/ui/UiComponents.h"
#include "game/core/GameClient.h"
#include "multiplayer/client/EnetClientTransport.h"
#include "multiplayer/protocol/AppKey.h"
#include "platform/device/DesktopDevice.h"
#if GAME_HAS_FRONTEND
#include <unistd.h>
#include <nlohmann/json.hpp>
#include "frontend/Window.h"
#include "frontend/WindowLoop.h"
#endif

namespace {

// Set by the signal handler, read by the headless loop; a signal leaves no way around one global.
std::atomic<bool> g_stopRequested{false};

// Runs as a signal handler, so it does no more than set the atomic flag; the headless loop, which
// is handed the flag, does the stopping.
void RequestStop(int) {
    g_stopRequested = true;
}

// Binds the options to the caller's variables, which must outlive the parse. An empty server and
// an empty appKeyFile mean that the option was not given, and main chooses the embedded relay or
// the environment's key from that.
void AddOptions(CLI::App& cli, client::ClientCommand& command, std::string& server,
                std::optional<std::filesystem::path>& appKeyFile) {
    cli.add_option("--server", server,
                   "join a running relay at host:port; without it a relay starts inside the game on a "
                   "loopback port");
    cli.add_option("--app-key-file", appKeyFile,
                   std::string("file whose first line is the relay's application key; without it the key "
                               "comes from the environment variable ") +
                       mp::protocol::kAppKeyEnvironment);
    // default_str changes just the text in the help; the value used without --data is the one main
    // stored in dataDir beforehand.
    cli.add_option("--data", command.dataDir, "the player's data folder (another folder is another player)")
        ->default_str(client::DefaultDataDir().string());
    cli.add_option("--content", command.contentDir, "the authored content folder")->capture_default_str();
    cli.add_flag("--headless", command.headless, "run without a window even where there is a display");
    cli.add_option("--frames", command.frames, "run this many frames, then exit (0: until closed)")
        ->capture_default_str();
    cli.add_option("--screenshot", command.screenshot, "save a PNG of the last frame to this path");
    cli.add_option("--seed", command.seed, "seed of the game's random numbers (default: a fresh one)");
    // The range is a first filter. Whether the content has a scene with that index is checked in
    // main, once the game has loaded.
    cli.add_option("--location", command.location,
                   "enter this location (scene index, 1 or more) once connected, skipping the menus")
        ->check(CLI::Range(1, 255));
    cli.add_option("--voice-input", command.voiceInput,
                   "speak this instead of the microphone: \"tone\" (440 Hz) or a WAV file");
    // CLI11 turns to the environment variable when --bots is absent, so the command line wins over
    // it.
    cli.add_option("--bots", command.bots,
                   "start this many bots beside the player; they enter the player's location and follow "
                   "them (also the environment variable SOCIALGAME_BOTS)")
        ->envname("SOCIALGAME_BOTS")
        ->check(CLI::Range(0, 15))
        ->capture_default_str();
    cli.add_option("--width", command.width, "window width in screen points")
        ->check(CLI::Range(320, 8192))
        ->capture_default_str();
    cli.add_option("--height", command.height, "window height in screen points")
        ->check(CLI::Range(240, 8192))
        ->capture_default_str();
}

#if GAME_HAS_FRONTEND
// False when no window could be opened, so the caller runs headless instead.
bool RunInWindow(engine::Application& app, const client::ClientCommand& command, apps::ProcessLog& console) {
    frontend::WindowOptions windowOptions;
    windowOptions.width = command.width;
    windowOptions.height = command.height;
    auto opened = frontend::Window::Open(windowOptions);
    // A string in the result is the reason why there is no window; otherwise the window is taken
    // out of it below.
    if (auto* reason = std::get_if<std::string>(&opened)) {
        console.Info("client", "No window: " + *reason + ". Running headless.");
        return false;
    }
    // A reference into `opened`, which keeps ownership. The loop is declared later and so
    // destroyed first, while its window still exists.
    auto& window = *std::get<std::unique_ptr<frontend::Window>>(opened);
    frontend::WindowLoop loop(window, app);
    // Leaving here closes the window again before a frame has been run by this loop, and the
    // caller goes on headless with the same application.
    if (!loop.IsReady()) {
        console.Info("client", "The renderer did not start. Running headless.");
        return false;
    }
    console.Info("client",
                 "Window open at " + std::to_string(window.RefreshRate()) + " Hz" +
                     (window.HasVsync() ? ", synchronised with the display." : ", paced by the game."));
    frontend::LoopOptions loopOptions;
    loopOptions.maxFrames = command.frames;
    loopOptions.screenshotPath = command.screenshot;
    loop.Run(loopOptions);
    // Also after the player closed the window, so that main ends instead of carrying on headless.
    return true;
}

// Says one thing in a window of its own for a few seconds, or until the player closes it.
void ShowNoticeInWindow(const client::ClientCommand& command, const std::string& message) {
    frontend::WindowOptions windowOptions;
    windowOptions.width = command.width;
    windowOptions.height = command.height;
    auto opened = frontend::Window::Open(windowOptions);
    // Without a window there is nothing more to do: main has already written the message to the
    // log.
    if (!std::holds_alternative<std::unique_ptr<frontend::Window>>(opened)) {
        return;
    }
    // A folder that does not exist: the notice reads and writes no player's data.
    const auto nowhere =
        std::filesystem::temp_directory_path() / ("game-notice-" + std::to_string(::getpid()));
    // A bare application with the UI components takes the place of a GameClient, because this runs
    // when the data folder belongs to another process.
    engine::AppConfig config;
    config.dataDir = nowhere;
    config.contentDir = command.contentDir;
    engine::Application app(std::move(config));
    engine::RegisterUiComponents(app.ComponentTypes());
    // Anchors from 0 to 1 with no extra size stretch an element over its whole parent. The text
    // below uses 0.1 to 0.9 and 0.2 to 0.8 instead, which is 80 percent of the width and 60
    // percent of the height.
    const nlohmann::json whole = {
        {"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
    app.InstantiateJson(
        {{"name", "Notice"},
         {"components", {{{"type", "Canvas"}, {"sortOrder", 0}}}},
         {"children",
          {{{"name", "Back"}, {"components", {whole, {{"type", "Image"}, {"color", {0.05, 0.07, 0.13, 1}}}}}},
           {{"name", "Text"},
            {"components",
             {{{"type", "RectTransform"},
               {"anchorMin", {0.1, 0.2}},
               {"anchorMax", {0.9, 0.8}},
               {"sizeDelta", {0, 0}}},
              {{"type", "Text"}, {"text", message}, {"fontSize", 52}, {"alignment", "MiddleCenter"}}}}}}}},
        "notice");
    frontend::WindowLoop loop(*std::get<std::unique_ptr<frontend::Window>>(opened), app);
    if (loop.IsReady()) {
        frontend::LoopOptions options;
        // The limit counts frames, not seconds: 600 frames last ten seconds at 60 Hz and five at
        // 120 Hz.
        options.maxFrames = 60 * 10;
        options.screenshotPath = command.screenshot;
        loop.Run(options);
    }
}
#endif

// Runs the game without a display until the frame limit or a signal. A requested screenshot is
// reported as an error but does not stop the run.
void RunHeadless(engine::Application& app, const client::ClientCommand& command, apps::ProcessLog& console) {
    if (!command.screenshot.empty()) {
        console.Error("client", "No screenshot without a window: " + command.screenshot.string());
    }
    // With these handlers Ctrl+C or a termination request makes Run return, so main still removes
    // its frame systems and the destructors run.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    const std::uint64_t frames = client::HeadlessLoop(app).Run(command.frames, g_stopRequested);
    console.Info("client", "Stopped after " + std::to_string(frames) + " frames.");
}

}  // namespace

// Sets the process up in order of dependence: options, log, relay address, application key, data
// folder, game, frame systems, then the window or headless loop. Its own failures return 2 for a
// wrong argument or key and 1 when the relay or the data folder cannot be had. Locals are
// destroyed in reverse, so what the game refers to is declared before it.
int main(int argc, char** argv) {
    CLI::App cli{"Social game client: walk, chat and play with others in shared locations"};
    cli.set_version_flag("--version", std::string("game ") + apps::BuildVersion);
    client::ClientCommand command;
    // Both folders are filled in before AddOptions: the help shows the content folder found here,
    // and parsing replaces a folder when its option is given.
    command.dataDir = client::DefaultDataDir();
    command.contentDir = apps::DefaultContentDir(GAME_CONTENT_DIR);
    std::string server;
    std::string logFormat = "text";
    std::optional<std::filesystem::path> appKeyFile;
    AddOptions(cli, command, server, appKeyFile);
    game::ServiceSettings services;
    client::AddServiceOptions(cli, services);
    cli.add_option("--log-format", logFormat, "text for people, json (one object a line) for collectors")
        ->check(CLI::IsMember({"text", "json"}))
        ->capture_default_str();
    // The macro returns from main by itself for --help, --version and bad arguments. At this point
    // no relay, folder or game has been touched.
    CLI11_PARSE(cli, argc, argv);

    // The dereference relies on the IsMember check above, which lets through the two names
    // ParseLogFormat knows. A new format has to be added in both places.
    apps::ProcessLog console(*apps::ParseLogFormat(logFormat));
    std::string host;
    std::uint16_t port = 0;
    // Declared before the game, so an embedded relay outlives the client connected to it; the
    // console, declared earlier still, outlives the relay's sink.
    std::unique_ptr<client::EmbeddedRelay> relay;
    if (!server.empty()) {
        const auto address = client::ParseServerAddress(server);
        if (!address) {
            console.Error("client", "--server wants host:port with a port of 1 to 65535, not " + server);
            return 2;
        }
        std::tie(host, port) = *address;
    } else {
        relay = std::make_unique<client::EmbeddedRelay>(console.RelaySink());
        if (!relay->Start()) {
            console.Error("client", "The embedded relay could not start.");
            return 1;
        }
        // From here on the embedded relay is treated like a remote one: transport, bots and log
        // messages use just host and port.
        host = relay->Host();
        port = relay->Port();
        console.Info("client", "Embedded relay on " + host + ":" + std::to_string(port) + ".");
    }

    const mp::protocol::AppKeyResult appKey = mp::protocol::LoadAppKey(appKeyFile);
    if (!appKey.error.empty()) {
        console.Error("client", "The game cannot start: " + appKey.error + ".");
        return 2;
    }

    // The folder has to exist before it can be locked. One that is already there is no error, and
    // the error_code form reports a failure without throwing.
    std::error_code error;
    std::filesystem::create_directories(command.dataDir, error);
    if (error) {
        console.Error("client",
                      "The data folder " + command.dataDir.string() + " cannot be made: " + error.message());
        return 1;
    }
    // One game per data folder: two would write the same stores over each other.
    const engine::FolderLock dataLock(command.dataDir);
    // The lock is a local of main declared before the game, so it is held until the game has been
    // destroyed.
    if (!dataLock.Held()) {
        const std::string message = "Another game is already running with the data folder " +
                                    command.dataDir.string() +
                                    ". Close it first, or start this one with another --data folder.";
        console.Error("client", message);
#if GAME_HAS_FRONTEND
        // With --headless the log line above is the whole notice.
        if (!command.headless) {
            ShowNoticeInWindow(command, message + " This window closes by itself.");
        }
#endif
        return 1;
    }
    game::ClientOptions options;
    options.dataDir = command.dataDir;
    options.contentDir = command.contentDir;
    // Without --seed a new number is drawn for this run.
    options.seed = command.seed.value_or(std::random_device{}());
    // Copied now because options is moved into the game below, while the bots need the seed after
    // that.
    const std::uint64_t seed = options.seed;
    options.device = std::make_shared<platform::DesktopDevice>(command.dataDir);
    options.audioOutput = !command.headless;
    // The exact word picks the generated tone and other text is taken as a file path, so a file
    // called tone has to be given as ./tone. Empty text leaves the default choice of microphone.
    if (command.voiceInput == "tone") {
        options.microphone.kind = platform::MicrophoneChoice::Kind::Tone;
    } else if (!command.voiceInput.empty()) {
        options.microphone.kind = platform::MicrophoneChoice::Kind::File;
        options.microphone.file = command.voiceInput;
    }
    // Has to come before services is moved into the options on the next line.
    client::ReadServiceEnvironment(services);
    options.services = std::move(services);
    // Host and port are captured by value, so the factory can be called again later. The console
    // is captured by reference, which holds because it is declared before the game.
    options.makeTransport = [host, port, &console] {
        return std::make_unique<mp::client::EnetClientTransport>(
            host, port, [&console](mp::LogLevel, std::string_view line) { console.Info("network", line); });
    };
    options.appKey = appKey.key;
    options.serverAddress = host + ":" + std::to_string(port);
    game::GameClient game(std::move(options));
    engine::Application& app = game.App();
    // The stored lines are replayed before the sink is added, so the start-up lines come out ahead
    // of the later ones.
    const engine::Log::Sink sink = console.GameSink();
    for (const engine::LogLine& line : app.GetLog().Lines()) {
        sink(line);  // what the start-up wrote before anyone listened
    }
    app.GetLog().AddSink(sink);
    console.Info("client", "Data folder " + command.dataDir.string() + ", relay " + host + ":" +
                               std::to_string(port) + ".");
    // The application is given a reference to the object inside the optional, so the optional must
    // neither move nor be emptied while the system is registered.
    std::optional<client::LocationShortcut> shortcut;
    if (command.location) {
        // An index such as 200 passes the option's range check but is refused here if the content
        // has no such scene. The game has not been started yet.
        if (*command.location == 0 || app.Content().FindScene(*command.location) == nullptr) {
            console.Error("client", "--location wants the scene index of a location, not " +
                                        std::to_string(*command.location));
            return 2;
        }
        shortcut.emplace(*command.location);
        app.AddFrameSystem(*shortcut);
    }
    std::optional<client::CompanionBots> companions;
    // The bots get the player's host and port, so they meet on the same relay, embedded or not.
    // Their data goes into a subfolder, apart from the player's own stores.
    if (command.bots > 0) {
        companions.emplace(client::CompanionBots::Settings{command.bots, host, port, command.dataDir / "bots",
                                                           command.contentDir, seed});
        app.AddFrameSystem(*companions);
        console.Info("client", std::to_string(command.bots) + " bots will join your location.");
    }
    // Comes after the frame systems are added, so they are in place from the start.
    game.Start();

    // Stays false with --headless, in a build without a front end and when the window or renderer
    // fails; these cases share the headless run below.
    bool shown = false;
#if GAME_HAS_FRONTEND
    if (!command.headless) {
        shown = RunInWindow(app, command, console);
    }
#else
    if (!command.headless) {
        console.Info("client", "This build has no window. Running headless.");
    }
#endif
    if (!shown) {
        RunHeadless(app, command, console);
    }
    // Both systems are declared after the game and so destroyed before it. Taking them out first
    // keeps the application from holding references to dead objects.
    if (shortcut) {
        app.RemoveFrameSystem(*shortcut);
    }
    if (companions) {
        app.RemoveFrameSystem(*companions);
    }
    return 0;
}
