// The relay load benchmark: rooms of load clients in processes of their own, against the relay program
// (with some workers, or several nodes over a Redis directory) and against a bare ENet fan-out server
// as the baseline, in the same run. Prints markdown tables.
//
// Modes: ceiling (for each server, step the events per second until the delivered ratio or p99
// breaks), overload (honest rooms at the knee, the highest load the relay still takes new rooms at,
// while newcomers bring 1.5x and 3x the load in new rooms), soak (one relay for a long time, its memory
// sampled, its leak report read at exit), smoke.
//
// Sections: options, printing, one server under load, the modes, main.

#include <sys/wait.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/multiplayer/BenchEvent.h"
#include "bench/multiplayer/CoreList.h"
#include "bench/multiplayer/InterruptWatch.h"
#include "bench/multiplayer/LoadFleet.h"
#include "bench/multiplayer/LoadRun.h"
#include "bench/multiplayer/ServerUnderTest.h"

namespace mp::bench {

namespace {

// ---- options

struct Options {
    std::string mode = "ceiling";
    std::string relayProgram = RELAY_PROGRAM;
    std::string fanoutProgram = FANOUT_PROGRAM;
    std::string clientsProgram = LOAD_CLIENTS_PROGRAM;
    std::vector<int> workers{1};
    int nodes = 1;
    bool baseline = true;
    int rooms = 100;
    int playersPerRoom = 16;
    size_t frameBytes = 48;
    int clientsPerProcess = 200;
    double connectsPerSecond = 1000;
    double rate = 10;  // events per second per client: the first step
    double rateStep = 1.25;
    double rateMax = 400;
    int refineSteps = 1;
    double seconds = 5;
    double warmupSeconds = 2;
    double drainSeconds = 2;
    double minRatio = 0.99;
    double maxP99Ms = 50;
    std::vector<double> overloadFactors{1.5, 3.0};
    double kneeRate = 0;  // overload: the knee's rate when known; 0: searched first
    double soakSeconds = 600;
    double sampleSeconds = 10;
    double churnSeconds = 60;
    std::vector<std::string> relayArguments;
    std::vector<std::string> relayEnvironment;
    std::string logDirectory;
    bool serverOwnSession = true;
    std::string serverCores;  // empty: servers and load processes share the driver's cores
    std::string clientCores;
    int kneeWindows = 3;  // overload: windows in a row the knee must pass
};

// ---- printing

void Print(const char* format, auto... args) {
    std::printf(format, args...);
    std::fflush(stdout);
}

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", std::gmtime(&now));
    return text;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::string Pairs(const std::map<std::string, uint64_t>& counts) {
    std::string out;
    for (const auto& [name, count] : counts) {
        out += (out.empty() ? "" : ", ") + name + " " + std::to_string(count);
    }
    return out.empty() ? "none" : out;
}

// What grew between two readings of cumulative counts.
std::map<std::string, uint64_t> Grown(const std::map<std::string, uint64_t>& before,
                                      const std::map<std::string, uint64_t>& after) {
    std::map<std::string, uint64_t> grown;
    for (const auto& [name, count] : after) {
        const auto b = before.find(name);
        const uint64_t was = b != before.end() ? b->second : 0;
        if (count > was) {
            grown[name] = count - was;
        }
    }
    return grown;
}

std::string Threads(const Measurement& m, size_t most) {
    std::string out;
    for (size_t i = 0; i < m.threads.size() && i < most; ++i) {
        char part[96];
        std::snprintf(part, sizeof part, "%s%s %.2f", i == 0 ? "" : ", ", m.threads[i].name.c_str(),
                      m.threads[i].cores);
        out += part;
    }
    return out.empty() ? "-" : out;
}

void PrintRowHeader() {
    Print(
        "\n| server | clients in room | events/s each | sent/s | owed deliveries/s | delivered/s | ratio | "
        "p50 ms | p99 ms | server cores | server RSS MB mean/max | drops in window | busiest threads "
        "(cores) | load processes' cores (busiest) "
        "|\n|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
}

void PrintRow(const std::string& label, double rate, const Measurement& m, size_t fleet = 0) {
    const WindowCounts& c = m.fleets[fleet];
    Print(
        "| %s | %d | %.1f | %.0f | %.0f | %.0f | %.4f | %.2f | %.2f | %.2f | %.1f / %.1f | %s | %s | %.1f "
        "(%.2f) |\n",
        label.c_str(), m.status[fleet].inRoom, rate, m.SentPerSecond(fleet), m.ExpectedPerSecond(fleet),
        m.DeliveredPerSecond(fleet), c.DeliveredRatio(), c.latency.QuantileMs(0.5),
        c.latency.QuantileMs(0.99), m.serverCores, m.residentMeanMb, m.residentMaxMb,
        Pairs(Grown(m.statusBefore[fleet].drops, m.status[fleet].drops)).c_str(), Threads(m, 10).c_str(),
        m.clientCores, m.busiestClientCores);
}

// The relay's own view of the window: its labelled series (per worker, per cause) and message rates.
void PrintMetrics(const Measurement& m) {
    for (size_t node = 0; node < m.metricRates.size(); ++node) {
        std::string rates, gauges;
        for (const auto& [series, value] : m.metricRates[node]) {
            if (series.find("messages") != std::string::npos || series.find('{') != std::string::npos) {
                rates +=
                    (rates.empty() ? "" : ", ") + series + " " + std::to_string(std::lround(value)) + "/s";
            }
        }
        for (const auto& [series, value] : m.metricGauges[node]) {
            if (series.find('{') != std::string::npos) {
                char number[32];
                std::snprintf(number, sizeof number, "%.5g", value);
                gauges += (gauges.empty() ? "" : ", ") + series + " " + number;
            }
        }
        Print("    relay%zu /metrics over the window: %s\n", node, rates.empty() ? "-" : rates.c_str());
        if (!gauges.empty()) {
            Print("    relay%zu /metrics gauges at its end: %s\n", node, gauges.c_str());
        }
    }
}

// ---- one server under load

// "relay --workers 0" is the relay on one thread; more workers sit behind a front that takes the logins.
std::string RelayLabel(int workers, int nodes) {
    return "relay --workers " + std::to_string(workers) +
           (nodes > 1 ? ", " + std::to_string(nodes) + " nodes" : "");
}

struct Stage {
    ServerUnderTest server;
    std::unique_ptr<LoadFleet> fleet;
    std::string label;
};

ServerPlan PlanFor(const Options& o, ServerPlan::Kind kind, int workers, int rooms,
                   const std::string& label) {
    ServerPlan plan;
    plan.kind = kind;
    plan.program = kind == ServerPlan::Kind::Relay ? o.relayProgram : o.fanoutProgram;
    plan.workers = workers;
    plan.nodes = kind == ServerPlan::Kind::Relay ? o.nodes : 1;
    plan.peers = rooms * o.playersPerRoom;
    plan.rooms = rooms;
    plan.extraArguments = o.relayArguments;
    plan.environment = o.relayEnvironment;
    plan.logDirectory = o.logDirectory;
    plan.label = label;
    plan.ownSession = o.serverOwnSession;
    plan.cores = o.serverCores;
    return plan;
}

FleetPlan FleetFor(const Options& o, const ServerUnderTest& server, ServerPlan::Kind kind, int firstRoom,
                   int rooms, const std::string& prefix) {
    FleetPlan plan;
    plan.program = o.clientsProgram;
    plan.kind = kind == ServerPlan::Kind::Relay ? "relay" : "fanout";
    plan.servers = server.Entrances();
    plan.firstRoom = firstRoom;
    plan.rooms = rooms;
    plan.playersPerRoom = o.playersPerRoom;
    plan.clientsPerProcess = o.clientsPerProcess;
    plan.frameBytes = o.frameBytes;
    plan.connectsPerSecond = o.connectsPerSecond;
    plan.roomPrefix = prefix;
    plan.churnSeconds = o.mode == "soak" ? o.churnSeconds : 0;
    plan.cores = o.clientCores;
    return plan;
}

// Starts the server and seats the fleet; empty (with the reason printed) when either fails.
// serverRooms: the rooms the server is sized for (the fleet's own and those of newcomers to come).
std::unique_ptr<Stage> StartStage(const Options& o, ServerPlan::Kind kind, int workers, int rooms,
                                  const std::string& label, int serverRooms = 0) {
    auto stage = std::unique_ptr<Stage>(new Stage{
        ServerUnderTest(PlanFor(o, kind, workers, std::max(rooms, serverRooms), label)), {}, label});
    if (!stage->server.Start()) {
        Print("\n%s: the server did not start; its log is in %s\n", label.c_str(), o.logDirectory.c_str());
        return nullptr;
    }
    Print("\n%s: `%s`\n", label.c_str(), stage->server.Describe().c_str());
    stage->fleet = std::make_unique<LoadFleet>(FleetFor(o, stage->server, kind, 0, rooms, "bench"));
    const double seated = WaitUntilSeated(*stage->fleet, {}, stage->fleet->RampSeconds() + 60);
    const FleetStatus s = stage->fleet->Status();
    if (seated < 0) {
        Print("%s: only %d of %d clients got into their rooms (refusals: %s; drops: %s)\n", label.c_str(),
              s.inRoom, stage->fleet->Clients(), Pairs(s.refusals).c_str(), Pairs(s.drops).c_str());
        return nullptr;
    }
    Print("%s: %d clients in %d rooms over %zu load processes, seated in %.1f s (ramp %.0f connections/s)\n",
          label.c_str(), s.inRoom, rooms, stage->fleet->Processes(), seated, o.connectsPerSecond);
    return stage;
}

struct Step {
    double rate = 0;
    Measurement m;
    // The server delivered at least the ratio asked within the p99 asked. A step that passes while the
    // generator is the limit still passes: the generator's own delay only adds to the latencies.
    bool pass = false;
    // The load processes could not send what was asked, one of them used a whole core, or the machine
    // had no core left: past this step the figures say more about the machine than the server.
    bool generatorLimited = false;
    // A worker of the relay said at the window's end that it takes no new rooms: its loop is past budget.
    bool relayBusy = false;
};

bool AnyWorkerBusy(const Measurement& m) {
    for (const auto& gauges : m.metricGauges) {
        for (const auto& [series, value] : gauges) {
            const bool level = series.rfind("relay_worker_load_level{", 0) == 0;
            if (level && series.find("\"front\"") == std::string::npos && value >= 1) {
                return true;
            }
        }
    }
    return false;
}

Step MeasureStep(const Options& o, Stage& stage, double rate, std::vector<LoadFleet*> extra = {}) {
    Step step;
    step.rate = rate;
    stage.fleet->Broadcast("rate " + std::to_string(rate));
    std::vector<LoadFleet*> fleets{stage.fleet.get()};
    fleets.insert(fleets.end(), extra.begin(), extra.end());
    Idle(fleets, o.warmupSeconds);
    step.m = Measure(stage.server, fleets, o.seconds, o.drainSeconds);
    const WindowCounts& c = step.m.fleets[0];
    // Clients out of their rooms send nothing; those seated through the window should have sent.
    const double asked = rate * std::min(step.m.statusBefore[0].inRoom, step.m.status[0].inRoom);
    const bool sentShort = step.m.SentPerSecond() < 0.95 * asked;
    const bool processFull = step.m.busiestClientCores > 0.9;
    // With cores of their own the load processes are full when theirs are; the server's are its limit.
    const bool ownCores = !o.clientCores.empty();
    const double cores = ownCores ? CoreCount(o.clientCores) : DriverCores();
    const double used = step.m.clientCores + (ownCores ? 0 : step.m.serverCores);
    const bool machineFull = used > 0.9 * cores;
    step.generatorLimited = sentShort || processFull || machineFull;
    step.pass = c.DeliveredRatio() >= o.minRatio && c.latency.QuantileMs(0.99) <= o.maxP99Ms;
    step.relayBusy = AnyWorkerBusy(step.m);
    PrintRow(stage.label, rate, step.m);
    if (sentShort) {
        Print("    (the load processes sent %.0f of the %.0f events/s asked)\n", step.m.SentPerSecond(),
              asked);
    }
    if (processFull) {
        Print("    (a load process used %.2f of a core: its clients' latencies are its own)\n",
              step.m.busiestClientCores);
    }
    if (machineFull) {
        Print("    (%s used %.1f of the %.0f cores they may run on: the machine is the limit)\n",
              ownCores ? "the load processes" : "server and load processes", used, cores);
    }
    PrintMetrics(step.m);
    return step;
}

struct KneeSearch {
    std::optional<Step> knee;
    bool endedByGenerator = false;  // the last step was limited by the load generator or machine
    bool broke = false;             // the search stopped before --rate-max
};

// Steps the rate up by rateStep until a step breaks or the generator is the limit, then narrows the gap
// to a broken step refineSteps times. The knee: the highest step that passed. With withinBudget a step
// where the relay stops taking new rooms counts as broken.
KneeSearch SearchKnee(const Options& o, Stage& stage, bool withinBudget = false) {
    PrintRowHeader();
    KneeSearch search;
    double failRate = 0;
    const auto accepted = [withinBudget](const Step& step) {
        return step.pass && !(withinBudget && step.relayBusy);
    };
    for (double rate = o.rate; rate <= o.rateMax; rate *= o.rateStep) {
        Step step = MeasureStep(o, stage, rate);
        if (accepted(step)) {
            search.knee = step;
        }
        if (!accepted(step) || step.generatorLimited) {
            search.broke = true;
            search.endedByGenerator = step.generatorLimited;
            failRate = step.generatorLimited ? 0 : rate;
            break;
        }
    }
    for (int i = 0; i < o.refineSteps && search.knee && failRate > 0; ++i) {
        const double rate = (search.knee->rate + failRate) / 2;
        Step step = MeasureStep(o, stage, rate);
        if (accepted(step)) {
            search.knee = step;
        } else {
            failRate = rate;
        }
    }
    return search;
}

// A knee that passed one window often fails the next at the same rate: it sits on the relay's edge. The
// honest rooms of an overload run need a load the relay carries steadily, so the knee must pass
// kneeWindows windows in a row (the search's own counts as the first) and is lowered by one step each
// time one fails.
std::optional<Step> SteadyKnee(const Options& o, Stage& stage, const Step& found) {
    constexpr int kLowerings = 4;
    double rate = found.rate;
    int passed = 1;
    std::optional<Step> last = found;
    for (int lowered = 0; passed < o.kneeWindows;) {
        Step again = MeasureStep(o, stage, rate);
        if (again.pass) {
            ++passed;
            last = again;
            continue;
        }
        if (++lowered > kLowerings) {
            return std::nullopt;
        }
        rate /= o.rateStep;
        passed = 0;
        last.reset();
    }
    return last;
}

// ---- the modes

int Ceiling(const Options& o) {
    struct Line {
        std::string label;
        int workers = 0;  // -1: the baseline
        KneeSearch search;
    };
    std::vector<Line> lines;
    const int baselineRooms = std::min(o.rooms, 4095 / o.playersPerRoom);
    if (o.baseline) {
        if (auto stage = StartStage(o, ServerPlan::Kind::Fanout, 1, baselineRooms, "bare ENet fan-out")) {
            lines.push_back({stage->label, -1, SearchKnee(o, *stage)});
        }
    }
    for (int workers : o.workers) {
        const std::string label = RelayLabel(workers, o.nodes);
        if (auto stage = StartStage(o, ServerPlan::Kind::Relay, workers, o.rooms, label)) {
            lines.push_back({stage->label, workers, SearchKnee(o, *stage)});
            stage->fleet->Broadcast("quit");
            stage->server.Stop(10);
        }
    }
    // The one-thread ceiling the workers are held against: the relay without workers, else one worker.
    double oneThread = 0;
    for (int w : {0, 1}) {
        for (const Line& l : lines) {
            if (oneThread == 0 && l.workers == w && l.search.knee) {
                oneThread = l.search.knee->m.DeliveredPerSecond();
            }
        }
    }
    Print(
        "\n### Ceilings (highest step with delivered ratio >= %.2f and p99 <= %.0f ms)\n\n"
        "| server | events/s each | delivered/s | / one-thread relay | ratio | p99 ms | server cores | "
        "search ended by |\n|---|---|---|---|---|---|---|---|\n",
        o.minRatio, o.maxP99Ms);
    for (const Line& l : lines) {
        const char* end = !l.search.broke             ? "--rate-max, nothing broke"
                          : l.search.endedByGenerator ? "the load generator or machine"
                                                      : "the server";
        if (l.search.knee) {
            const Step& k = *l.search.knee;
            char share[16] = "-";
            if (oneThread > 0) {
                std::snprintf(share, sizeof share, "%.2f", k.m.DeliveredPerSecond() / oneThread);
            }
            Print("| %s | %.1f | %.0f | %s | %.4f | %.2f | %.2f | %s |\n", l.label.c_str(), k.rate,
                  k.m.DeliveredPerSecond(), share, k.m.fleets[0].DeliveredRatio(),
                  k.m.fleets[0].latency.QuantileMs(0.99), k.m.serverCores, end);
        } else {
            Print("| %s | - | no step passed | | | | | %s |\n", l.label.c_str(), end);
        }
    }
    return 0;
}

int Overload(const Options& o) {
    const int workers = o.workers.front();
    const std::string label = RelayLabel(workers, o.nodes);
    double kneeRate = o.kneeRate;
    if (kneeRate <= 0) {
        auto stage = StartStage(o, ServerPlan::Kind::Relay, workers, o.rooms, label + " (knee search)");
        // The relay's own capacity: past its loop budget it takes no new rooms, so the honest rooms are
        // held at the highest load it still takes rooms at, where it serves them steadily. Higher, up to
        // the ceiling, one window may pass and the next fail whatever newcomers do.
        std::optional<Step> knee = stage ? SearchKnee(o, *stage, true).knee : std::nullopt;
        if (stage && !knee) {
            Print("\nno knee: the first step, %.1f events/s each, already failed; start lower with --rate\n",
                  o.rate);
            return 1;
        }
        if (knee) {
            Print("| (the knee again: it must pass %d windows in a row) |\n", o.kneeWindows);
            knee = SteadyKnee(o, *stage, *knee);
        }
        if (!knee) {
            Print("\nno knee: no step passed %d windows in a row\n", o.kneeWindows);
            return 1;
        }
        kneeRate = knee->rate;
        Print(
            "\nknee (the highest load the relay still takes new rooms at): %.1f events/s each, %.0f "
            "deliveries/s\n",
            kneeRate, knee->m.DeliveredPerSecond());
    }
    for (double factor : o.overloadFactors) {
        const int newRooms = static_cast<int>(std::lround((factor - 1) * o.rooms));
        char name[64];
        std::snprintf(name, sizeof name, "%s at %.1fx the knee", label.c_str(), factor);
        auto stage = StartStage(o, ServerPlan::Kind::Relay, workers, o.rooms, name, o.rooms + newRooms);
        if (!stage) {
            continue;
        }
        PrintRowHeader();
        const Step atKnee = MeasureStep(o, *stage, kneeRate);
        const double peakBefore = PeakResidentMb(stage->server.Pids().front());
        FleetPlan plan = FleetFor(o, stage->server, ServerPlan::Kind::Relay, o.rooms, newRooms, "newcomer");
        LoadFleet newcomers(plan);
        newcomers.Broadcast("rate " + std::to_string(kneeRate));
        Print("| (%d newcomers in %d new rooms arrive over %.1f s) |\n", newcomers.Clients(), newRooms,
              newcomers.RampSeconds());
        Idle({stage->fleet.get(), &newcomers}, newcomers.RampSeconds() + 2);
        Step over = MeasureStep(o, *stage, kneeRate, {&newcomers});
        const FleetStatus n = over.m.status[1];
        const WindowCounts& nc = over.m.fleets[1];
        Print(
            "\n%s: honest players' delivered ratio %.4f, p99 %.2f ms (at the knee before: %.4f, %.2f ms); "
            "newcomers in rooms %d of %d, their ratio %.4f, p99 %.2f ms; newcomers' refusals: %s; newcomers' "
            "drops: %s; honest drops over the whole run: %s; relay RSS %.1f MB at the knee, max %.1f MB "
            "over the window, peak %.1f MB (peak before the newcomers %.1f MB)\n",
            name, over.m.fleets[0].DeliveredRatio(), over.m.fleets[0].latency.QuantileMs(0.99),
            atKnee.m.fleets[0].DeliveredRatio(), atKnee.m.fleets[0].latency.QuantileMs(0.99), n.inRoom,
            newcomers.Clients(), nc.DeliveredRatio(), nc.latency.QuantileMs(0.99), Pairs(n.refusals).c_str(),
            Pairs(n.drops).c_str(), Pairs(over.m.status[0].drops).c_str(), atKnee.m.residentMeanMb,
            over.m.residentMaxMb, PeakResidentMb(stage->server.Pids().front()), peakBefore);
        newcomers.Broadcast("quit");
        stage->fleet->Broadcast("quit");
        stage->server.Stop(10);
    }
    return 0;
}

int Soak(const Options& o) {
    const int workers = o.workers.front();
    Options soak = o;
    auto stage = StartStage(o, ServerPlan::Kind::Relay, workers, o.rooms, "soak relay");
    if (!stage) {
        return 1;
    }
    stage->fleet->Broadcast("rate " + std::to_string(o.rate));
    Print("\nchurn: each client leaves and comes back after %.0f s on average\n", o.churnSeconds);
    PrintRowHeader();
    const pid_t pid = stage->server.Pids().front();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::pair<double, double>> curve;  // seconds since the start, RSS MB
    soak.seconds = std::max(1.0, o.sampleSeconds - o.drainSeconds);
    soak.warmupSeconds = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(o.soakSeconds)) {
        Step step = MeasureStep(soak, *stage, o.rate);
        curve.emplace_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                           step.m.residentMaxMb);
    }
    Print("\n### Memory over time\n\n| s | relay RSS MB |\n|---|---|\n");
    for (const auto& [t, mb] : curve) {
        Print("| %.0f | %.1f |\n", t, mb);
    }
    Print("\nrelay peak RSS %.1f MB\n", PeakResidentMb(pid));
    stage->fleet->Broadcast("quit");
    stage->fleet.reset();
    // The places of players whose link dropped are kept for a while (30 s by default): wait them out, so
    // that what the relay still holds is what it holds with nobody connected.
    Idle({}, 35);
    Print("relay RSS %.1f MB with every client gone for 35 s\n", ResidentMb(pid));
    const ServerUnderTest::Stopped stopped = stage->server.Stop(120).front();
    std::istringstream log(stopped.log);
    int reportLines = 0;
    Print("\n### The relay's exit under the sanitizer\n\n```\n");
    for (std::string line; std::getline(log, line);) {
        if (line.find("Sanitizer") != std::string::npos || line.find("SUMMARY") != std::string::npos ||
            line.find("leak") != std::string::npos || line.find("#0 ") != std::string::npos) {
            Print("%s\n", line.c_str());
            ++reportLines;
        }
    }
    const bool clean =
        reportLines == 0 && WIFEXITED(stopped.waitStatus) && WEXITSTATUS(stopped.waitStatus) == 0;
    Print("```\n%s; the relay %s %d (full log: %s)\n", reportLines == 0 ? "no sanitizer report" : "see above",
          WIFEXITED(stopped.waitStatus) ? "exited with" : "was ended by signal",
          WIFEXITED(stopped.waitStatus) ? WEXITSTATUS(stopped.waitStatus) : WTERMSIG(stopped.waitStatus),
          stage->server.LogPaths().front().c_str());
    return clean ? 0 : 1;
}

// A few seconds' check that both servers carry the load at all; exits non-zero when not.
int Smoke(Options o) {
    o.rooms = 2;
    o.seconds = 1;
    o.warmupSeconds = 0.5;
    o.drainSeconds = 0.5;
    int failures = 0;
    for (auto kind : {ServerPlan::Kind::Fanout, ServerPlan::Kind::Relay}) {
        auto stage =
            StartStage(o, kind, 1, o.rooms, kind == ServerPlan::Kind::Relay ? "relay" : "bare ENet fan-out");
        if (!stage) {
            ++failures;
            continue;
        }
        PrintRowHeader();
        const Step step = MeasureStep(o, *stage, o.rate);
        failures += step.m.fleets[0].DeliveredRatio() < 0.9 ? 1 : 0;
        stage->fleet->Broadcast("quit");
        stage->server.Stop(10);
    }
    Print("\nsmoke: %s\n", failures == 0 ? "both servers delivered" : "FAILED");
    return failures == 0 ? 0 : 1;
}

}  // namespace

}  // namespace mp::bench

int main(int argc, char** argv) {
    using namespace mp::bench;
    const InterruptWatch interrupts;
    CLI::App app{"Relay load benchmark: client processes against the relay program and a bare ENet fan-out"};
    Options o;
    app.add_option("--mode", o.mode, "ceiling, overload, soak or smoke")
        ->check(CLI::IsMember({"ceiling", "overload", "soak", "smoke"}))
        ->capture_default_str();
    app.add_option("--relay", o.relayProgram, "the relay program (a sanitizer build for the soak)")
        ->capture_default_str();
    app.add_option("--workers", o.workers, "worker counts of the relay, one run each")
        ->delimiter(',')
        ->capture_default_str();
    app.add_option("--nodes", o.nodes, "relay nodes over a Redis directory (redis-server)")
        ->check(CLI::Range(1, 16))
        ->capture_default_str();
    app.add_flag("!--no-baseline", o.baseline, "leave out the bare ENet fan-out");
    app.add_flag("!--server-in-driver-session", o.serverOwnSession,
                 "servers in the driver's session, so in one scheduling group with the load processes, "
                 "rather than each in a session of its own");
    app.add_option("--rooms", o.rooms, "rooms (the honest ones in an overload run)")
        ->check(CLI::Range(1, 5000))
        ->capture_default_str();
    app.add_option("--players-per-room", o.playersPerRoom)->check(CLI::Range(2, 64))->capture_default_str();
    app.add_option("--frame-bytes", o.frameBytes,
                   "bytes of the frame each recipient gets, from either server")
        ->check(CLI::Range(40, 1200))
        ->capture_default_str();
    app.add_option("--clients-per-process", o.clientsPerProcess)
        ->check(CLI::Range(16, 2000))
        ->capture_default_str();
    app.add_option("--connects-per-second", o.connectsPerSecond, "the connection ramp, over all processes")
        ->check(CLI::Range(1.0, 100000.0))
        ->capture_default_str();
    app.add_option("--rate", o.rate, "events per second per client (the first step)")
        ->check(CLI::Range(0.1, 500.0))
        ->capture_default_str();
    app.add_option("--rate-step", o.rateStep, "factor between steps")
        ->check(CLI::Range(1.01, 4.0))
        ->capture_default_str();
    app.add_option("--rate-max", o.rateMax)->capture_default_str();
    app.add_option("--refine-steps", o.refineSteps, "halvings of the gap after the first broken step")
        ->capture_default_str();
    app.add_option("--seconds", o.seconds, "measured seconds per step")
        ->check(CLI::Range(1.0, 600.0))
        ->capture_default_str();
    app.add_option("--warmup-seconds", o.warmupSeconds)->capture_default_str();
    app.add_option("--drain-seconds", o.drainSeconds, "wait for late deliveries after a window")
        ->capture_default_str();
    app.add_option("--min-ratio", o.minRatio)->capture_default_str();
    app.add_option("--max-p99-ms", o.maxP99Ms)->capture_default_str();
    app.add_option("--overload-factors", o.overloadFactors)->delimiter(',')->capture_default_str();
    app.add_option("--knee-rate", o.kneeRate, "overload: the knee's events/s each; 0: search it first")
        ->capture_default_str();
    app.add_option("--knee-windows", o.kneeWindows, "overload: windows in a row the searched knee must pass")
        ->check(CLI::Range(1, 10))
        ->capture_default_str();
    const auto coreList = [](const std::string& list) {
        return ParseCoreList(list) ? std::string() : "not a list of cores like 0-1,4: " + list;
    };
    app.add_option("--server-cores", o.serverCores,
                   "cores for the servers (and Redis), as \"0-1,4\"; default: shared with the load")
        ->check(coreList);
    app.add_option("--client-cores", o.clientCores, "cores for the load processes; default: the driver's")
        ->check(coreList);
    app.add_option("--soak-seconds", o.soakSeconds)->capture_default_str();
    app.add_option("--sample-seconds", o.sampleSeconds, "soak: one row per this many seconds")
        ->capture_default_str();
    app.add_option("--churn-seconds", o.churnSeconds,
                   "soak: mean stay of a client before it leaves and returns")
        ->capture_default_str();
    app.add_option("--relay-arg", o.relayArguments, "an argument for every relay, as it is (repeatable)");
    app.add_option("--relay-env", o.relayEnvironment, "NAME=value for every relay (repeatable)");
    app.add_option("--log-dir", o.logDirectory,
                   "where the servers' logs go; default: a new folder under /tmp");
    CLI11_PARSE(app, argc, argv);
    if (o.logDirectory.empty()) {
        o.logDirectory = "/tmp/mp_relay_load-" + std::to_string(getpid());
    }
    std::filesystem::create_directories(o.logDirectory);
    if (o.mode == "soak") {
        o.baseline = false;
        o.relayEnvironment.push_back("ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16");
    }
    std::string command;
    for (int i = 0; i < argc; ++i) {
        command += (i == 0 ? "" : " ") + std::string(argv[i]);
    }
    Print(
        "# mp_relay_load, mode %s\n\n`%s`\n\n%s, %ld cores (the driver may run on %d; servers on %s, load "
        "processes on %s), load average %s, %d players a room, %zu-byte "
        "frames to each recipient, about %d clients per load process; server logs in %s\n",
        o.mode.c_str(), command.c_str(), UtcNow().c_str(), sysconf(_SC_NPROCESSORS_ONLN), DriverCores(),
        o.serverCores.empty() ? "the driver's" : o.serverCores.c_str(),
        o.clientCores.empty() ? "the driver's" : o.clientCores.c_str(), LoadAverage().c_str(),
        o.playersPerRoom, BenchEvent(o.frameBytes).FrameBytes(), o.clientsPerProcess, o.logDirectory.c_str());
    int result = 0;
    if (o.mode == "ceiling") {
        result = Ceiling(o);
    } else if (o.mode == "overload") {
        result = Overload(o);
    } else if (o.mode == "soak") {
        result = Soak(o);
    } else {
        result = Smoke(o);
    }
    Print("\nended %s, load average %s\n", UtcNow().c_str(), LoadAverage().c_str());
    return result;
}
