#pragma once

#include <string_view>

namespace mp::protocol {

// Whether a and b are equal, compared without an early exit, so the time taken does not tell how much
// of a secret (a key, a ticket, an id to prove) was right. Only the lengths may show.
bool SameSecret(std::string_view a, std::string_view b);

}  // namespace mp::protocol
