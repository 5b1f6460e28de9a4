#pragma once

#include <cstdint>
#include <string>

#include "multiplayer/client/IClientTransport.h"
#include "multiplayer/enet/SocketBuffers.h"
#include "multiplayer/protocol/LogSink.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace mp::client {

// A client transport on ENet over UDP, to one relay address. Non-blocking: Poll services the socket
// with a zero time-out. ENet's own time-out reports a dead link as a lost disconnect.
class EnetClientTransport : public IClientTransport {
public:
    // socketBufferBytes: asked of the kernel for the socket's receive and send buffers; log tells, once,
    // when the kernel grants less.
    EnetClientTransport(std::string host, uint16_t port, LogSink log = {},
                        size_t socketBufferBytes = enet::kSocketBufferBytes);
    ~EnetClientTransport() override;
    EnetClientTransport(const EnetClientTransport&) = delete;
    EnetClientTransport& operator=(const EnetClientTransport&) = delete;

    bool Connect() override;
    bool Send(protocol::Channel channel, std::span<const uint8_t> frame) override;
    void Disconnect() override;
    void Abandon() override;
    void Poll(std::vector<TransportEvent>& out) override;
    void Flush() override;
    bool Redirect(const std::string& address) override;

    // The UDP socket, for a caller that waits on many transports at once; -1 while not connecting.
    int SocketHandle() const;

private:
    void Close();

    std::string _homeHostName;
    uint16_t _homePort;
    std::string _hostName;  // of the next Connect
    uint16_t _port;
    LogSink _log;  // emptied once it has told about the socket's buffers
    size_t _socketBufferBytes;
    bool _enetReady = false;
    ENetHost* _host = nullptr;
    ENetPeer* _peer = nullptr;
};

}  // namespace mp::client
