/*
 * Measures servers under load over one timed window. Measure announces the window to the fleets,
 * takes baselines of CPU time and metrics at its start, samples memory until its end, and turns
 * the differences into cores and rates. The clients' own counts are fetched only after the drain.
 * Every wait goes through Idle, which keeps the fleets polled, so new waiting code should use it
 * too rather than sleep. WaitUntilSeated belongs before the first window, when clients are still
 * joining.
 */
#include "bench/multiplayer/LoadRun.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

namespace mp::bench {

namespace {

// Window bounds go to the load processes as readings of this clock, so they have meaning only
// where both sides read the same steady clock, on one machine.
int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::map<std::string, double> ThreadSeconds(const std::vector<pid_t>& pids) {
    std::map<std::string, double> seconds;
    for (size_t p = 0; p < pids.size(); ++p) {
        for (const ThreadCpu& t : ThreadsCpu(pids[p])) {
            // The thread id keeps threads of the same name apart, and the node prefix is added
            // only when there are several servers: "node1/name#tid".
            const std::string prefix = pids.size() > 1 ? "node" + std::to_string(p) + "/" : "";
            seconds[prefix + t.name + "#" + std::to_string(t.tid)] = t.seconds;
        }
    }
    return seconds;
}

double CpuSeconds(const std::vector<pid_t>& pids) {
    double total = 0;
    for (pid_t pid : pids) {
        total += ProcessCpuSeconds(pid);
    }
    return total;
}

double ResidentMb(const std::vector<pid_t>& pids) {
    double total = 0;
    for (pid_t pid : pids) {
        // The qualified name reaches the function for one process, which this overload would
        // otherwise hide.
        total += mp::bench::ResidentMb(pid);
    }
    return total;
}

bool IsCounter(const std::string& series) {
    // Labels are cut off first, so x_total{worker="1"} is judged by x_total.
    const std::string name = series.substr(0, series.find('{'));
    return name.size() > 6 && name.compare(name.size() - 6, 6, "_total") == 0;
}

bool IsInteresting(const std::string& series) {
    // These marks are looked for anywhere in the series, labels included, not just at the end of
    // the name.
    return series.find("_bucket") == std::string::npos && series.find("_sum") == std::string::npos &&
           series.find("_count") == std::string::npos;
}

}  // namespace

// Divides by the planned length, not the measured one, because clients count by send time within
// exactly that window.
double Measurement::DeliveredPerSecond(size_t fleet) const {
    return static_cast<double>(fleets[fleet].delivered) / seconds;
}
double Measurement::SentPerSecond(size_t fleet) const {
    return static_cast<double>(fleets[fleet].sent) / seconds;
}
double Measurement::ExpectedPerSecond(size_t fleet) const {
    return static_cast<double>(fleets[fleet].expected) / seconds;
}

void Idle(std::vector<LoadFleet*> fleets, double seconds) {
    const int64_t end = NowUs() + static_cast<int64_t>(seconds * 1e6);
    while (NowUs() < end) {
        for (LoadFleet* f : fleets) {
            f->Poll();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

double WaitUntilSeated(LoadFleet& fleet, std::vector<LoadFleet*> others, double timeoutSeconds) {
    const int64_t start = NowUs();
    others.push_back(&fleet);
    while (NowUs() - start < static_cast<int64_t>(timeoutSeconds * 1e6)) {
        Idle(others, 0.1);
        const FleetStatus s = fleet.Status();
        // Comparing with the planned number matters: processes that have not reported yet count as
        // zero, and without it an early 0 of 0 would pass as seated.
        if (s.clients == fleet.Clients() && s.inRoom == s.clients) {
            return static_cast<double>(NowUs() - start) / 1e6;
        }
    }
    return -1;
}

Measurement Measure(ServerUnderTest& server, std::vector<LoadFleet*> fleets, double seconds,
                    double drainSeconds) {
    Measurement m;
    m.seconds = seconds;
    const std::vector<pid_t> pids = server.Pids();
    // The window opens 200 ms ahead, to give the command time to reach every process before it
    // starts.
    const int64_t start = NowUs() + 200'000;
    const int64_t end = start + static_cast<int64_t>(seconds * 1e6);
    for (LoadFleet* f : fleets) {
        f->Broadcast("window " + std::to_string(start) + " " + std::to_string(end));
    }
    Idle(fleets, static_cast<double>(start - NowUs()) / 1e6);
    for (LoadFleet* f : fleets) {
        m.statusBefore.push_back(f->Status());
    }
    const double cpuStart = CpuSeconds(pids);
    std::vector<pid_t> clientPids;
    for (LoadFleet* f : fleets) {
        const std::vector<pid_t> p = f->Pids();
        clientPids.insert(clientPids.end(), p.begin(), p.end());
    }
    std::vector<double> clientStart;
    for (pid_t pid : clientPids) {
        clientStart.push_back(ProcessCpuSeconds(pid));
    }
    const auto threadsStart = ThreadSeconds(pids);
    const auto metricsStart = server.ScrapeAll();
    double residentSum = 0;
    int samples = 0;
    while (NowUs() < end) {
        const double resident = ResidentMb(pids);
        residentSum += resident;
        ++samples;
        m.residentMaxMb = std::max(m.residentMaxMb, resident);
        // The last wait is cut to the time left: 30 ms before the end it idles 0.03 s, not 0.1.
        Idle(fleets, std::min(0.1, std::max(0.0, static_cast<double>(end - NowUs()) / 1e6)));
    }
    // The loop can run slightly past the end, so CPU use is divided by the time that really
    // passed: 10 CPU seconds over 5.01 s are 1.996 cores.
    const double elapsed = static_cast<double>(NowUs() - start) / 1e6;
    m.serverCores = (CpuSeconds(pids) - cpuStart) / elapsed;
    for (size_t i = 0; i < clientPids.size(); ++i) {
        const double cores = (ProcessCpuSeconds(clientPids[i]) - clientStart[i]) / elapsed;
        m.clientCores += cores;
        m.busiestClientCores = std::max(m.busiestClientCores, cores);
    }
    for (const auto& [name, secondsNow] : ThreadSeconds(pids)) {
        const auto before = threadsStart.find(name);
        // A thread missing at the start began during the window, so all its time counts.
        const double cores = (secondsNow - (before != threadsStart.end() ? before->second : 0)) / elapsed;
        if (cores > 0.02) {
            m.threads.push_back({name, cores});
        }
    }
    std::sort(m.threads.begin(), m.threads.end(),
              [](const auto& a, const auto& b) { return a.cores > b.cores; });
    const auto metricsEnd = server.ScrapeAll();
    m.residentMeanMb = samples > 0 ? residentSum / samples : 0;
    for (size_t node = 0; node < metricsEnd.size(); ++node) {
        std::vector<std::pair<std::string, double>> rates, gauges;
        // If either scrape of a node failed, its lists stay empty but are still pushed, so that
        // the index remains the node's number.
        if (metricsEnd[node] && metricsStart[node]) {
            for (const auto& [series, value] : *metricsEnd[node]) {
                if (!IsInteresting(series)) {
                    continue;
                }
                if (IsCounter(series)) {
                    const auto before = metricsStart[node]->find(series);
                    const double delta = value - (before != metricsStart[node]->end() ? before->second : 0);
                    if (delta != 0) {
                        rates.emplace_back(series, delta / elapsed);
                    }
                } else {
                    gauges.emplace_back(series, value);
                }
            }
        }
        m.metricRates.push_back(std::move(rates));
        m.metricGauges.push_back(std::move(gauges));
    }
    // Events sent just before the end may still be on their way; collecting at once would count
    // them as owed but not delivered.
    Idle(fleets, drainSeconds);
    for (LoadFleet* f : fleets) {
        m.fleets.push_back(f->CollectReports(10));
        m.status.push_back(f->Status());
    }
    return m;
}

}  // namespace mp::bench
