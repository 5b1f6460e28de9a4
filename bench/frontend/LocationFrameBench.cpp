// Frames of a location with 16 players, seen by one of them in a window. All 16 clients run here on
// the in-memory relay, but a player's machine runs only its own client: the other 15 are remote
// players on machines of their own. So the frame (fps, frame_ms) is the viewer's alone: its window's
// events, its own engine frame (which also moves, animates and poses the 15 remote avatars it shows)
// and the drawing. The other clients' frames and the relay's are timed apart (remote_ms), and
// harness_fps is the old figure of the whole harness, all 16 clients and the relay in every frame.
// The argument is the anti-aliasing the viewer chose (0 off, 1 smoothed edges, 2 or 4 samples).
// draw_cpu_ms is the processor time of all the process's threads (the software renderer's too) while
// drawing: on a machine busy with other work it varies much less than the wall time, and its quickest
// frame (draw_cpu_min_ms) less still.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/ui/UiComponents.h"
#include "frontend/SceneRenderer.h"
#include "frontend/SceneTarget.h"
#include "frontend/StaticBatch.h"
#include "frontend/Window.h"
#include "frontend/WindowLoop.h"
#include "frontend/XvfbSession.h"
#include "game/net/NetworkManager.h"
#include "game/net/PlayerManager.h"
#include "harness/GameHarness.h"

namespace {

constexpr float Dt = 1.0f / 60.0f;
constexpr int Players = 16;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_LocationWith16Players(benchmark::State& state) {
    frontend::testing::XvfbSession display;
    if (!display.Available()) {
        state.SkipWithError(("no display: " + display.WhyNot()).c_str());
        return;
    }
    frontend::WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.vsync = false;
    auto opened = frontend::Window::Open(options);
    if (auto* reason = std::get_if<std::string>(&opened)) {
        state.SkipWithError(reason->c_str());
        return;
    }
    auto& window = *std::get<std::unique_ptr<frontend::Window>>(opened);
    game::testing::GameHarness harness;
    for (int i = 0; i < Players; ++i) {
        auto& client = harness.AddClient("P" + std::to_string(i));
        if (!client.App().ComponentTypes().Has("Canvas")) {
            engine::RegisterUiComponents(client.App().ComponentTypes());
        }
    }
    frontend::WindowLoop loop(window, harness.Client(0).App());
    // While the players gather, the window is drawn now and then only: it keeps the start short.
    int gatheringFrames = 0;
    const auto step = [&] {
        loop.PollInput(Dt);
        harness.Step(1, Dt);
        if (++gatheringFrames % 30 == 0) {
            loop.Render();
        }
    };
    for (int i = 0; i < Players; ++i) {
        auto& app = harness.Client(i).App();
        for (int f = 0; f < 600 && !(game::NetworkManager::Instance(app) &&
                                     game::NetworkManager::Instance(app)->IsConnectedAndReady());
             ++f) {
            step();
        }
        auto* net = game::NetworkManager::Instance(app);
        if (!net || !net->IsConnectedAndReady()) {
            const auto& errors = app.GetLog().Errors();
            state.SkipWithError(("player " + std::to_string(i) + " did not connect" +
                                 (errors.empty() ? std::string() : ": " + errors.front()))
                                    .c_str());
            return;
        }
        net->JoinOrCreateLocation(1);
        for (int f = 0; f < 600 && app.ActiveSceneIndex() != 1; ++f) {
            step();
        }
    }
    auto& viewer = harness.Client(0).App();
    viewer.Prefs().SetInt(frontend::AntiAliasingKey, static_cast<int>(state.range(0)));
    for (int f = 0; f < 600 && viewer.FindObjectsOfType<game::PlayerManager>().size() < Players; ++f) {
        step();
    }
    const auto avatars = viewer.FindObjectsOfType<game::PlayerManager>().size();
    if (avatars < Players) {
        state.SkipWithError(("only " + std::to_string(avatars) + " avatars arrived").c_str());
        return;
    }
    // Still scenery merges after it has stood for a while; the frames measured are the settled ones.
    for (int f = 0; f < 2 * frontend::StaticBatch::SettleFrames; ++f) {
        loop.PollInput(Dt);
        harness.Step(1, Dt);
        loop.Render();
    }

    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };
    auto& own = harness.Client(0);
    std::vector<double> frames;  // the viewer's frame times, for the median
    double minCpu = 1e9;         // the quickest frame: least disturbed by other work
    double frameSeconds = 0;
    double remoteSeconds = 0;
    double renderSeconds = 0;
    double renderCpuSeconds = 0;
    const auto harnessStart = Clock::now();
    for (auto _ : state) {
        const auto frameStart = Clock::now();
        loop.PollInput(Dt);
        own.clock->Advance(Dt);
        own.game->Step(Dt);
        const double ownSeconds = seconds(frameStart);

        const auto remoteStart = Clock::now();
        for (std::size_t i = 1; i < harness.ClientCount(); ++i) {
            harness.Client(i).clock->Advance(Dt);
            harness.Client(i).game->Step(Dt);
        }
        harness.ServiceRelay(Dt);
        remoteSeconds += seconds(remoteStart);

        const auto renderStart = Clock::now();
        const double cpuStart = ProcessCpuSeconds();
        loop.Render();
        const double cpu = ProcessCpuSeconds() - cpuStart;
        const double render = seconds(renderStart);
        renderCpuSeconds += cpu;
        minCpu = std::min(minCpu, cpu);
        renderSeconds += render;
        frames.push_back(ownSeconds + render);
        frameSeconds += frames.back();
    }
    const auto n = static_cast<double>(state.iterations());
    std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2),
                     frames.end());
    state.counters["fps"] = n / frameSeconds;
    state.counters["frame_ms"] = frameSeconds * 1000.0 / n;
    state.counters["frame_median_ms"] = frames[frames.size() / 2] * 1000.0;
    state.counters["remote_ms"] = remoteSeconds * 1000.0 / n;
    state.counters["harness_fps"] = n / seconds(harnessStart);
    state.counters["draw_ms"] = renderSeconds * 1000.0 / n;
    state.counters["draw_cpu_ms"] = renderCpuSeconds * 1000.0 / n;
    state.counters["draw_cpu_min_ms"] = minCpu * 1000.0;
    state.counters["meshes"] = static_cast<double>(loop.Scene().DrawnMeshCount());
    state.counters["avatars"] = static_cast<double>(avatars);
}
BENCHMARK(BM_LocationWith16Players)
    ->ArgName("aa")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(360);  // a fixed count: the players gather once per mode, not once per trial run

}  // namespace

BENCHMARK_MAIN();
