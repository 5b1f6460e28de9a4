/*
 * Renders the load and shedding figures of one or more samples in the Prometheus text format. A
 * table of families pairs each name, type and help text with functions that pick a figure out of a
 * sample; the renderer walks families first and samples second, so one header covers the lines of
 * all relays. Nothing is kept between calls, and the samples are read through the caller's
 * pointers, which have to stay valid and unchanged meanwhile.
 */
#include "LoadMetrics.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace relay {

namespace {

// A family whose lines may split one figure by a label of their own (kind="state").
struct Family {
    const char* name;
    const char* type;
    const char* help;
    std::vector<std::pair<std::string, std::function<double(const RelaySample&)>>> lines;  // extra label
};

// Counters become doubles so they share one function type with the gauges; whole numbers stay
// exact up to 2^53.
double Count(uint64_t value) {
    return static_cast<double>(value);
}

std::vector<Family> LoadFamilies() {
    return {
        {"load_level",
         "gauge",
         "The loop meter's state: 0 within budget, 1 busy (new rooms go elsewhere), 2 behind (inbound "
         "frames shared out), 3 shedding (object states thinned).",
         {{"", [](const RelaySample& s) { return static_cast<double>(s.level); }}}},
        {"loop_load",
         "gauge",
         "Load of the loop in its last window; 1 is all it can carry, the budget a share of that.",
         {{"", [](const RelaySample& s) { return s.loopLoad; }}}},
        {"inbound_dropped_total",
         "counter",
         "Inbound frames dropped over their sender's fair share.",
         {{"kind=\"state\"", [](const RelaySample& s) { return Count(s.shed.statesDropped); }},
          {"kind=\"other\"", [](const RelaySample& s) { return Count(s.shed.othersDropped); }}}},
        {"peers_dropped_queue_full_total",
         "counter",
         "Peers dropped because their outgoing queue was full.",
         {{"", [](const RelaySample& s) { return Count(s.shed.peersDroppedForQueue); }}}},
        {"connections_refused_total",
         "counter",
         "New connections refused by the limits per address.",
         {{"cause=\"too_fast\"", [](const RelaySample& s) { return Count(s.shed.connectionsTooFast); }},
          {"cause=\"kicked_address\"",
           [](const RelaySample& s) { return Count(s.shed.connectionsRefusedAfterKick); }}}},
    };
}

// Labels worker="worker-1" and kind="state" give {worker="worker-1",kind="state"}. One alone gets
// no comma, and two empty ones give no braces. Nothing is escaped here, so values must come in a
// form fit for the text format.
std::string LabelSet(const std::string& relay, const std::string& own) {
    const std::string joined = relay.empty() ? own : own.empty() ? relay : relay + "," + own;
    return joined.empty() ? "" : "{" + joined + "}";
}

}  // namespace

void AppendLoadMetrics(std::ostream& out, const std::string& prefix, std::span<const LabelledSample> relays) {
    for (const Family& family : LoadFamilies()) {
        const std::string name = prefix + family.name;
        out << "# HELP " << name << " " << family.help << "\n# TYPE " << name << " " << family.type << "\n";
        for (const LabelledSample& relay : relays) {
            for (const auto& [own, value] : family.lines) {
                // Numbers print with the precision the caller set on the stream; the sample
                // pointer is followed without a null test.
                out << name << LabelSet(relay.labels, own) << " " << value(*relay.sample) << "\n";
            }
        }
    }
}

}  // namespace relay
