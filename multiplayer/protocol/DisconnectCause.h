#pragma once

#include <cstdint>
#include <string_view>

namespace mp::protocol {

// Why a client's connection ended. Values are on the wire and stable; Exception must stay 2, the one
// cause after which the game reconnects on its own.
enum class DisconnectCause : uint8_t {
    None = 0,
    DisconnectByClient = 1,  // the client asked for it
    Exception = 2,           // the network layer failed: the link dropped without a notice
    ServerTimeout = 3,       // the client heard nothing from the server for too long
    ClientTimeout = 4,       // the server heard nothing from the client for too long
    KickedForLimits = 5,     // the client broke a limit (message size, rate)
    InvalidAppKey = 6,
    ServerFull = 7,
    ProtocolMismatch = 8,
    DuplicateUserId = 9,  // the same user id connected again elsewhere
    ConnectFailed = 10,   // the server could not be reached
    ServerShutdown = 11,
    UserIdNotProven = 12,  // the login's secret is not the one its user id was derived from
    TicketRefused = 13,    // the redirect ticket is unknown, used already or expired
};

constexpr DisconnectCause EnumLast(DisconnectCause) {
    return DisconnectCause::TicketRefused;
}

std::string_view DisconnectCauseName(DisconnectCause cause);

}  // namespace mp::protocol
