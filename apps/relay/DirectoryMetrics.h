#pragma once

#include <string>

#include "multiplayer/server/IRoomDirectory.h"

namespace relay {

// The nodes of a room directory shared by several relay nodes, for /metrics: whether this node reaches
// the directory, its live hosts and the rooms it holds for each, labelled with the host's node. Asked
// of the directory at each scrape, from the HTTP thread: during an outage at most the first scrape waits,
// for one command's time-out, and the next ones are answered at once until Redis answers again.
class DirectoryMetrics {
public:
    explicit DirectoryMetrics(mp::server::IRoomDirectory& directory) : _directory(directory) {}

    std::string Prometheus() const;

private:
    mp::server::IRoomDirectory& _directory;
};

// The node a host id belongs to: "n1" of "n1-front" and "n1-worker-3", the id itself otherwise.
std::string NodeOfHost(const std::string& hostId);

}  // namespace relay
