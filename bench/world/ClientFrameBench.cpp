// One headless client's frame in a full location: 16 players in one room, the measured client's
// own avatar walking, 15 remote avatars walking on their owners' clients and interpolated here.
// The other 15 clients and the relay run between measured frames, outside the timing.

#include <benchmark/benchmark.h>

#include "engine/input/InputState.h"
#include "game/net/NetworkObjects.h"
#include "harness/GameHarness.h"

namespace {

constexpr int Players = 16;
constexpr int Location = 1;
constexpr float Frame = 1.0f / 60.0f;

void FillLocation(game::testing::GameHarness& h) {
    for (int i = 0; i < Players; ++i) {
        h.AddClient("p" + std::to_string(i));
    }
    h.ConnectAll();
    for (int i = 0; i < Players; ++i) {
        h.EnterLocation(h.Client(static_cast<std::size_t>(i)), Location);
    }
    // Every client sees every avatar once the joins have settled.
    h.StepUntil(
        [&] {
            for (std::size_t i = 0; i < h.ClientCount(); ++i) {
                auto* objects = game::NetworkObjects::Of(h.Client(i).App());
                if (!objects || objects->ViewCount() < Players) {
                    return false;
                }
            }
            return true;
        },
        1200);
}

void Walk(game::testing::HarnessClient& c, int frame, int index) {
    auto& input = engine::InputState::Of(c.App());
    const float phase = static_cast<float>((frame / 90 + index) % 4);
    input.SetAxis("Horizontal", phase == 1 ? 1.0f : (phase == 3 ? -1.0f : 0.0f));
    input.SetAxis("Vertical", phase == 0 ? 1.0f : (phase == 2 ? -1.0f : 0.0f));
}

void BM_ClientFrameInFullLocation(benchmark::State& state) {
    game::testing::GameHarness h;
    FillLocation(h);
    auto& measured = h.Client(0);
    const auto* objects = game::NetworkObjects::Of(measured.App());
    state.counters["avatars_seen"] = objects ? static_cast<double>(objects->ViewCount()) : 0;
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < h.ClientCount(); ++i) {
            Walk(h.Client(i), frame, static_cast<int>(i));
            if (i != 0) {
                h.Client(i).clock->Advance(Frame);
                h.Client(i).game->Step(Frame);
            }
        }
        measured.clock->Advance(Frame);
        state.ResumeTiming();

        measured.game->Step(Frame);

        state.PauseTiming();
        h.ServiceRelay(Frame);
        ++frame;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClientFrameInFullLocation)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
