/*
 * Chooses between a room directory inside the process and one in Redis, and checks what a shared
 * one needs. The options are parsed first, then OpenRoomDirectory validates them together and
 * builds the directory, and ClaimNodeName clears this node's old entries from it. Problems come
 * back as text for the caller to report, with an empty text for success.
 */
#include "DirectoryOptions.h"

#include <cstdlib>
#include <regex>

#include "multiplayer/server/InProcessRoomDirectory.h"
#include "multiplayer/server/redis/RedisAddress.h"
#include "multiplayer/server/redis/RedisRoomDirectory.h"

namespace relay {

namespace {

// A node name becomes part of host ids, room names and Redis keys: kept to a plain alphabet.
bool IsPlainName(const std::string& name) {
    // regex_match needs the whole name to fit, so an empty name, a space or a colon is refused.
    static const std::regex plain("[A-Za-z0-9._-]{1,64}");
    return std::regex_match(name, plain);
}

bool IsHostOfNode(const std::string& hostId, const std::string& node) {
    // Among the characters of a plain name the dot alone is special here, so it is escaped. For
    // "n1" this accepts "n1", "n1-front" and "n1-worker-3", but not "n10-front".
    const std::regex ofNode(std::regex_replace(node, std::regex("[.]"), "\\.") + "(-front|-worker-[0-9]+)?");
    return std::regex_match(hostId, ofNode);
}

std::string HostPart(const std::string& address) {
    // Without a colon rfind gives npos and the whole address is returned.
    return address.substr(0, address.rfind(':'));
}

}  // namespace

std::string DirectoryOptions::PublicHost() const {
    return publicAddress.find(':') == std::string::npos ? publicAddress : HostPart(publicAddress);
}

// "play:7000" gives 7000 and plain "play" gives the bound port. The conversion relies on the
// option's check, which allows just digits after the colon.
uint16_t DirectoryOptions::PublicPort(uint16_t boundPort) const {
    const size_t colon = publicAddress.rfind(':');
    return colon == std::string::npos ? boundPort
                                      : static_cast<uint16_t>(std::stoi(publicAddress.substr(colon + 1)));
}

void AddDirectoryOptions(CLI::App& app, DirectoryOptions& options) {
    app.add_option(
           "--directory", options.address,
           std::string("where the rooms and players of the service are kept: in-process for one relay, "
                       "or redis://host:port shared by several nodes (its password, if any, in the "
                       "environment variable ") +
               kDirectoryPasswordEnvironment + ")")
        ->capture_default_str();
    app.add_option(
        "--node-name", options.nodeName,
        "with a Redis directory: this node's name, unique among the nodes (letters, digits, . _ -)");
    app.add_option("--public-address", options.publicAddress,
                   "with a Redis directory: host[:port] where clients of other nodes reach this node; its "
                   "workers at the same host on their own ports")
        ->check([](const std::string& value) {
            // CLI11 takes an empty string from a check as success and other text as the error.
            const std::regex address("[^:\\s]+(:[1-9][0-9]{0,4})?");
            return std::regex_match(value, address) ? std::string() : std::string("host or host:port");
        });
    app.add_option("--directory-ttl-ms", options.ttlMs,
                   "how long the directory keeps this node's relays, rooms and players after its last "
                   "heartbeat, so that a node that dies leaves it; heartbeats come three times as often")
        ->check(CLI::Range(int64_t{300}, int64_t{600000}))
        ->capture_default_str();
}

OpenedDirectory OpenRoomDirectory(const DirectoryOptions& options, mp::LogSink log) {
    // The node name and public address are not looked at for an in-process directory.
    if (!options.IsShared()) {
        return {std::make_unique<mp::server::InProcessRoomDirectory>(), ""};
    }
    std::string error;
    auto endpoint = mp::server::ParseRedisAddress(options.address, error);
    if (!endpoint) {
        return {nullptr, "--directory " + options.address + ": " + error};
    }
    if (!IsPlainName(options.nodeName)) {
        return {nullptr,
                "a Redis directory needs --node-name: 1 to 64 letters, digits, dots, dashes or "
                "underscores, unique among the nodes"};
    }
    if (options.publicAddress.empty()) {
        return {nullptr,
                "a Redis directory needs --public-address: the host[:port] where clients of other "
                "nodes reach this node"};
    }
    // An unset variable leaves the endpoint as parsed from the address.
    if (const char* password = std::getenv(kDirectoryPasswordEnvironment)) {
        endpoint->password = password;
    }
    return {std::make_unique<mp::server::RedisRoomDirectory>(std::move(*endpoint), std::move(log)), ""};
}

// Returns an empty text when the name is free to use. A live host of the same name counts as a
// leftover if its public host equals ours, whatever its port, and is removed; on another machine
// it is a conflict. Call it before this node registers its own relays, since they would match and
// be removed too.
std::string ClaimNodeName(mp::server::IRoomDirectory& directory, const DirectoryOptions& options,
                          const mp::LogSink& log) {
    for (const mp::server::DirectoryHost& host : directory.LiveHosts()) {
        if (!IsHostOfNode(host.id, options.nodeName)) {
            continue;
        }
        if (HostPart(host.publicAddress) != options.PublicHost()) {
            return "another relay node named " + options.nodeName + " is alive at " + host.publicAddress +
                   ": give each node its own --node-name";
        }
        if (log) {
            log(mp::LogLevel::Info, "Removed " + host.id + " of this node's previous run from the directory");
        }
        directory.RemoveHost(host.id);
    }
    return "";
}

}  // namespace relay
