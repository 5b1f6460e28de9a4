#pragma once

#include <cstddef>

#include "multiplayer/protocol/LogSink.h"

typedef struct _ENetHost ENetHost;

namespace mp::enet {

// A few megabytes, so a burst of datagrams waits in the kernel while the loop is busy, not dropped.
inline constexpr size_t kSocketBufferBytes = 4u << 20;

// Asks the kernel for receive and send buffers of bytes each on the host's socket. When it grants less
// (its rmem_max and wmem_max cap what a program may ask), says so in one line naming the sysctl to raise.
void SizeSocketBuffers(ENetHost& host, size_t bytes, const LogSink& log);

}  // namespace mp::enet
