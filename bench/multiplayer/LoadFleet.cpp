/*
 * Splits a group of rooms over child load processes, talks to them in lines of text through pipes,
 * and adds up what they answer. Poll hands each line to Parse, which keeps the newest status and
 * report in the process's Member. Status and CollectReports sum those, so Status is only as fresh
 * as the last Poll. The caller has to keep polling between commands, while CollectReports polls by
 * itself until the answers are in.
 */
#include "bench/multiplayer/LoadFleet.h"

#include <chrono>
#include <sstream>
#include <thread>

namespace mp::bench {

namespace {

// Reads "name:count,name:count"; "-" stands for no counts. Splitting at the last colon lets a name
// hold colons itself: "a:b:3" adds 3 to "a:b". A name given twice is summed, and a piece with no
// colon is skipped.
std::map<std::string, uint64_t> ParsePairs(const std::string& text) {
    std::map<std::string, uint64_t> counts;
    if (text == "-") {
        return counts;
    }
    std::istringstream in(text);
    for (std::string pair; std::getline(in, pair, ',');) {
        const size_t colon = pair.rfind(':');
        if (colon != std::string::npos) {
            counts[pair.substr(0, colon)] += std::stoull(pair.substr(colon + 1));
        }
    }
    return counts;
}

// The value of "key=value" among the words of a line.
std::map<std::string, std::string> Fields(const std::string& line) {
    std::map<std::string, std::string> fields;
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        // Only the first equals sign splits, so a value may hold more of them.
        const size_t equals = word.find('=');
        if (equals != std::string::npos) {
            fields[word.substr(0, equals)] = word.substr(equals + 1);
        }
    }
    return fields;
}

}  // namespace

LoadFleet::LoadFleet(const FleetPlan& plan) : _plan(plan) {
    // Whole rooms only: 200 clients at 16 a room give 12 rooms per process, and 100 rooms then
    // need (100 + 11) / 12 = 9 processes. The floor of 1 covers rooms larger than
    // clientsPerProcess and keeps the next division from a zero divisor.
    const int roomsPerProcess = std::max(1, plan.clientsPerProcess / plan.playersPerRoom);
    const int processes = (plan.rooms + roomsPerProcess - 1) / roomsPerProcess;
    std::string servers;
    for (const std::string& s : plan.servers) {
        servers += (servers.empty() ? "" : ",") + s;
    }
    for (int p = 0; p < processes; ++p) {
        const int first = plan.firstRoom + p * roomsPerProcess;
        // The last process takes what is left: with 100 rooms at 12 each, the ninth starts 96
        // rooms in and gets min(12, 4) = 4.
        const int rooms = std::min(roomsPerProcess, plan.firstRoom + plan.rooms - first);
        ChildProcess::Launch launch;
        launch.pipes = true;
        launch.cores = plan.cores;
        launch.argv = {plan.program,
                       "--kind",
                       plan.kind,
                       "--servers",
                       servers,
                       "--first-room",
                       std::to_string(first),
                       "--rooms",
                       std::to_string(rooms),
                       "--players-per-room",
                       std::to_string(plan.playersPerRoom),
                       "--frame-bytes",
                       std::to_string(plan.frameBytes),
                       "--connects-per-second",
                       std::to_string(plan.connectsPerSecond / processes),
                       "--churn-seconds",
                       std::to_string(plan.churnSeconds),
                       "--room-prefix",
                       plan.roomPrefix};
        _processes.push_back({std::make_unique<ChildProcess>(launch), {}, {}});
    }
}

void LoadFleet::Poll() {
    for (Member& m : _processes) {
        for (const std::string& line : m.process->ReadLines()) {
            Parse(m, line);
        }
    }
}

void LoadFleet::Parse(Member& member, const std::string& line) {
    auto fields = Fields(line);
    if (line.rfind("status ", 0) == 0) {
        // A status line replaces the one before it; its counts are running totals, and adding them
        // up would count them again.
        member.status.clients = std::stoi(fields["clients"]);
        member.status.inRoom = std::stoi(fields["in_room"]);
        member.status.refusals = ParsePairs(fields["refusals"]);
        member.status.drops = ParsePairs(fields["drops"]);
    } else if (line.rfind("report ", 0) == 0) {
        WindowCounts counts;
        counts.sent = std::stoull(fields["sent"]);
        counts.expected = std::stoull(fields["expected"]);
        counts.delivered = std::stoull(fields["delivered"]);
        // A latency field that does not parse leaves an empty histogram, while the report's other
        // counts still stand.
        counts.latency = LatencyHistogram::Parse(fields["latency"]).value_or(LatencyHistogram{});
        member.report = counts;
    }
}

FleetStatus LoadFleet::Status() const {
    FleetStatus total;
    for (const Member& m : _processes) {
        total.clients += m.status.clients;
        total.inRoom += m.status.inRoom;
        for (const auto& [k, v] : m.status.refusals) {
            total.refusals[k] += v;
        }
        for (const auto& [k, v] : m.status.drops) {
            total.drops[k] += v;
        }
    }
    return total;
}

bool LoadFleet::AllRunning() {
    for (Member& m : _processes) {
        if (m.process->Exited()) {
            return false;
        }
    }
    return true;
}

std::vector<pid_t> LoadFleet::Pids() const {
    std::vector<pid_t> pids;
    for (const Member& m : _processes) {
        pids.push_back(m.process->Pid());
    }
    return pids;
}

void LoadFleet::Broadcast(const std::string& command) {
    for (Member& m : _processes) {
        m.process->WriteLine(command);
    }
}

WindowCounts LoadFleet::CollectReports(double timeoutSeconds) {
    for (Member& m : _processes) {
        // An answer left from an earlier window would otherwise satisfy allIn at once.
        m.report.reset();
    }
    Broadcast("report");
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(timeoutSeconds * 1000));
    auto allIn = [&] {
        for (const Member& m : _processes) {
            if (!m.report) {
                return false;
            }
        }
        return true;
    };
    // On time-out, a process that has not answered is missing from every sum below. With no
    // processes allIn holds at once and the total stays zero.
    while (!allIn() && std::chrono::steady_clock::now() < deadline) {
        Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    WindowCounts total;
    for (const Member& m : _processes) {
        if (m.report) {
            total.sent += m.report->sent;
            total.expected += m.report->expected;
            total.delivered += m.report->delivered;
            total.latency.Merge(m.report->latency);
        }
    }
    return total;
}

}  // namespace mp::bench
