#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "multiplayer/protocol/LogSink.h"
#include "multiplayer/server/IRoomDirectory.h"

namespace relay {

// The environment variable with the password of the Redis directory, so that it never stands on a
// command line or in a log.
inline constexpr const char* kDirectoryPasswordEnvironment = "RELAY_REDIS_PASSWORD";

// Where the relay finds the rooms and players of its service: its own process (one relay), or a
// Redis shared by several nodes.
struct DirectoryOptions {
    std::string address = "in-process";  // or redis://host:port
    std::string nodeName;                // with Redis: unique among the nodes
    std::string publicAddress;           // with Redis: host[:port] clients reach this node at
    int64_t ttlMs = 5000;                // how long the node's entries outlive its last heartbeat

    bool IsShared() const { return address != "in-process"; }
    std::string PublicHost() const;  // publicAddress without its port
    // The port of publicAddress, or boundPort when it names none.
    uint16_t PublicPort(uint16_t boundPort) const;
};

void AddDirectoryOptions(CLI::App& app, DirectoryOptions& options);

struct OpenedDirectory {
    std::unique_ptr<mp::server::IRoomDirectory> directory;  // empty when error is set
    std::string error;                                      // what is wrong, for the operator
};

OpenedDirectory OpenRoomDirectory(const DirectoryOptions& options, mp::LogSink log);

// A node's relays are registered under ids of its name: "<name>" alone, or "<name>-front" and
// "<name>-worker-<n>". Live hosts of those ids at another public host mean the name is taken: the
// answer says so. At this node's own public host they are its previous run, which died: they are
// removed, so its rooms and players do not linger for a time-to-live.
std::string ClaimNodeName(mp::server::IRoomDirectory& directory, const DirectoryOptions& options,
                          const mp::LogSink& log);

}  // namespace relay
