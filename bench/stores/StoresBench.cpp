// The profile setter (write the key, save the preferences file) against the bare write-and-rename of
// the same bytes: the setter's own cost is what lies between the two.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Files.h"
#include "game/core/PlayerData.h"

namespace {

// An application over a fresh data folder holding a profile as a player who has played a while has it.
class ProfileFolder {
public:
    ProfileFolder() {
        // mkdtemp replaces the six X's in place and creates the folder, so the pattern has to be a
        // writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "stores-bench-XXXXXX").string();
        _root = ::mkdtemp(pattern.data());
        engine::AppConfig config;
        config.dataDir = _root;
        config.contentDir = _root;
        app = std::make_unique<engine::Application>(std::move(config));
        game::PlayerData& profile = game::PlayerData::Of(*app);
        profile.SetIsFirstLoad(false);
        profile.SetIsPrivacyPolicyAccepted(true);
        profile.SetIsGuidSet(true);
        profile.SetGUID("5f0c2a9e-8d1b-4c3a-9e7f-2b6d4a1c8e03");
        profile.SetPlayerName("Brave Otter");
        profile.SetIsPlayerNameSet(true);
        profile.SetCharacterIndex(12);
        profile.SetLookSenseMulti(1.25f);
        profile.SetLevel(7);
        profile.SetExperience(1234);
        profile.SetPrePortalLocation(3);
        // These go straight into the preferences and add to the bytes that each save writes.
        app->Prefs().SetFloat("MasterVolume", 0.8f);
        app->Prefs().SetFloat("AnimSoundVolume", 0.5f);
        app->Prefs().SetString("ExpBoostStart", "2026-06-01 12:00:00");
        app->Prefs().SetString("CoinsBoostStart", "2026-06-01 12:05:00");
    }
    ~ProfileFolder() {
        // The application must be gone before its folder is, so that nothing it does while closing
        // meets a missing directory. The error_code overload then keeps a failed removal from
        // throwing out of the destructor.
        app.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }

    std::unique_ptr<engine::Application> app;

private:
    std::filesystem::path _root;
};

void BM_MoneySetter(benchmark::State& state) {
    ProfileFolder folder;
    game::PlayerData& profile = game::PlayerData::Of(*folder.app);
    int money = 600;
    for (auto _ : state) {
        // The amount changes on each call, from 601 up, so no iteration stores the value that is
        // already there.
        profile.SetMoney(++money);
    }
    // Taken after the timed loop, for comparison with the size the bare write reports.
    state.counters["bytes"] = static_cast<double>(folder.app->Prefs().Serialize().size());
}
BENCHMARK(BM_MoneySetter);

void BM_BareWriteAndRename(benchmark::State& state) {
    ProfileFolder folder;
    game::PlayerData::Of(*folder.app).SetMoney(601);
    // Serialized once before the loop, so only the file write and rename are timed. The amount 601
    // is the first one the setter benchmark stores.
    const std::string bytes = folder.app->Prefs().Serialize();
    const auto path = folder.app->Prefs().FilePath();
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::WriteFileAtomically(path, bytes));
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_BareWriteAndRename);

// Both operations alternate within each iteration, so load on the machine weighs on them alike; the
// counters are the medians of each and their ratio.
void BM_SetterAgainstBareWrite(benchmark::State& state) {
    ProfileFolder folder;
    game::PlayerData& profile = game::PlayerData::Of(*folder.app);
    const auto path = folder.app->Prefs().FilePath();
    std::vector<double> setter;
    std::vector<double> bare;
    int money = 600;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        profile.SetMoney(++money);
        const auto t1 = std::chrono::steady_clock::now();
        // Serializing falls between t1 and t2 and so counts for neither side; the bare write then
        // gets the very state the setter has just stored.
        const std::string bytes = folder.app->Prefs().Serialize();
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(engine::WriteFileAtomically(path, bytes));
        const auto t3 = std::chrono::steady_clock::now();
        setter.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        bare.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
    }
    const auto median = [](std::vector<double>& v) {
        // nth_element orders only as far as the middle needs, and it reorders the samples. For
        // 20000 of them it yields index 10000, the upper of the two middle values. The vector must
        // not be empty.
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double setterUs = median(setter);
    const double bareUs = median(bare);
    state.counters["setter_us"] = setterUs;
    state.counters["bare_us"] = bareUs;
    // A setter at 60 us against a bare write at 50 us gives 1.2, so a fifth on top of the write.
    state.counters["ratio"] = setterUs / bareUs;
}
// The fixed count gives both medians the same number of samples on every run.
BENCHMARK(BM_SetterAgainstBareWrite)->Iterations(20000);

// Serializing alone, one part of what the setter does beyond the bare write.
void BM_Serialize(benchmark::State& state) {
    ProfileFolder folder;
    for (auto _ : state) {
        benchmark::DoNotOptimize(folder.app->Prefs().Serialize());
    }
}
BENCHMARK(BM_Serialize);

}  // namespace

BENCHMARK_MAIN();
