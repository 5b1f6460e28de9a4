/*
 * Sets a socket's receive and send buffer sizes, then reads each back, because the kernel may
 * grant less than was asked without reporting a failure. A shortfall only produces a log line; the
 * host goes on with what it got.
 */
#include "multiplayer/enet/SocketBuffers.h"

#include <enet/enet.h>
#include <sys/socket.h>

#include <algorithm>
#include <climits>
#include <string>

namespace mp::enet {

namespace {

struct Buffer {
    int option;
    const char* name;
    const char* sysctl;
};

}  // namespace

void SizeSocketBuffers(ENetHost& host, size_t bytes, const LogSink& log) {
    // Socket options take an int, and half of INT_MAX leaves room for the doubled figure Linux
    // reports.
    const int asked = static_cast<int>(std::min<size_t>(bytes, INT_MAX / 2));
    for (const Buffer& buffer : {Buffer{SO_RCVBUF, "receive", "net.core.rmem_max"},
                                 Buffer{SO_SNDBUF, "send", "net.core.wmem_max"}}) {
        // ENet reads back no buffer size, so the socket is asked directly.
        setsockopt(host.socket, SOL_SOCKET, buffer.option, &asked, sizeof asked);
        int granted = 0;
        socklen_t length = sizeof granted;
        if (getsockopt(host.socket, SOL_SOCKET, buffer.option, &granted, &length) != 0) {
            continue;
        }
#ifdef __linux__
        granted /= 2;  // Linux reports twice what it grants, its own bookkeeping included
#endif
        // An empty sink must be skipped, since calling an empty std::function throws. With 4194304
        // asked and a cap of 212992, Linux reports 425984, halved to 212992, and the line says 208
        // KB of 4096 KB.
        if (granted >= asked || !log) {
            continue;
        }
        log(LogLevel::Info, "The kernel holds the UDP " + std::string(buffer.name) + " buffer to " +
                                std::to_string(granted / 1024) + " KB of the " +
                                std::to_string(asked / 1024) +
                                " KB asked; bursts past it are dropped. Raise it with: sysctl -w " +
                                buffer.sysctl + "=" + std::to_string(asked));
    }
}

}  // namespace mp::enet
