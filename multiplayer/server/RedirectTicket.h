#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mp::server {

// A redirect ticket is "<id>.<secret>": the id finds the grant in a directory, the secret proves the
// holder got the ticket from the relay. Both are drawn unguessably by the issuer.
struct TicketParts {
    std::string id;
    std::string secret;
};

std::string JoinTicket(std::string_view id, std::string_view secret);
// Empty when the ticket is not of the form, so a malformed one finds nothing.
std::optional<TicketParts> SplitTicket(std::string_view ticket);

}  // namespace mp::server
