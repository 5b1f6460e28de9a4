#pragma once

#include <string>
#include <string_view>

namespace mp::protocol {

// text with every control character (C0, DEL, C1) written as \xNN and the backslash doubled, so
// strings that peers chose cannot forge log lines or drive a terminal.
std::string Printable(std::string_view text);

}  // namespace mp::protocol
