// Frames of a location with 16 players, seen by one of them in a window: the whole frame (the
// window's events, all 16 clients' engine frames with the in-memory relay, the drawing) and the
// drawing alone. Frames per second of the one player is what a person at this machine would see.
// The argument is the anti-aliasing the viewer chose (0 off, 1 smoothed edges, 2 or 4 samples).
// draw_cpu_ms is the processor time of all the process's threads (the software renderer's too) while
// drawing: on a machine busy with other work it varies much less than the wall time, and its quickest
// frame (draw_cpu_min_ms) less still.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <variant>

#include "engine/ui/UiComponents.h"
#include "frontend/SceneRenderer.h"
#include "frontend/SceneTarget.h"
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
    const auto step = [&] {
        loop.PollInput(Dt);
        harness.Step(1, Dt);
        loop.Render();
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

    double minCpu = 1e9;  // the quickest frame: least disturbed by other work
    double renderSeconds = 0;
    double renderCpuSeconds = 0;
    for (auto _ : state) {
        loop.PollInput(Dt);
        harness.Step(1, Dt);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        loop.Render();
        const double cpu = ProcessCpuSeconds() - cpuStart;
        renderCpuSeconds += cpu;
        minCpu = std::min(minCpu, cpu);
        renderSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_ms"] = renderSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["draw_cpu_ms"] = renderCpuSeconds * 1000.0 / static_cast<double>(state.iterations());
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
    ->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
