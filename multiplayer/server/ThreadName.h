#pragma once

#include <string>

namespace mp::server {

// Names the calling thread for tools that list threads (top -H, gdb, /proc/<pid>/task/*/comm). The
// kernel keeps 15 bytes; a longer name is cut there.
void NameThisThread(const std::string& name);

}  // namespace mp::server
