/*
 * Joins an id and a secret with a dot and splits them at the first dot, so an id must not contain
 * one.
 */
#include "multiplayer/server/RedirectTicket.h"

namespace mp::server {

std::string JoinTicket(std::string_view id, std::string_view secret) {
    std::string ticket(id);
    ticket += '.';
    ticket += secret;
    return ticket;
}

std::optional<TicketParts> SplitTicket(std::string_view ticket) {
    const size_t dot = ticket.find('.');
    // "abc." and ".xyz" are refused.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == ticket.size()) {
        return std::nullopt;
    }
    return TicketParts{std::string(ticket.substr(0, dot)), std::string(ticket.substr(dot + 1))};
}

}  // namespace mp::server
