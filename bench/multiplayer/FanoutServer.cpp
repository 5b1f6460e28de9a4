/*
 * Runs a bare ENet server on the loopback address that passes each packet on to a group of peers.
 * Start must succeed before Service is called, and Service must be called repeatedly, as it does
 * all the network work. A peer's first packet of at least 4 bytes names its group; later ones go
 * to every member, the sender included. The group id lives in the peer's data pointer.
 */
#include "bench/multiplayer/FanoutServer.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>

namespace mp::bench {

namespace {
constexpr uintptr_t kNoGroup = ~uintptr_t{0};
}

FanoutServer::~FanoutServer() {
    if (_host != nullptr) {
        enet_host_destroy(_host);
    }
}

bool FanoutServer::Start(uint16_t port, size_t peers, int socketBufferBytes) {
    if (enet_initialize() != 0) {
        return false;
    }
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    _host = enet_host_create(&address, peers, 3, 0, 0);
    if (_host == nullptr) {
        return false;
    }
    enet_socket_set_option(_host->socket, ENET_SOCKOPT_RCVBUF, socketBufferBytes);
    enet_socket_set_option(_host->socket, ENET_SOCKOPT_SNDBUF, socketBufferBytes);
    ENetAddress bound{};
    // Reads back the port really bound, which matters when port 0 let the system choose one.
    enet_socket_get_address(_host->socket, &bound);
    _port = bound.port;
    return true;
}

void FanoutServer::Service(int timeoutMs) {
    ENetEvent event;
    int result = enet_host_service(_host, &event, static_cast<enet_uint32>(timeoutMs));
    while (result > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                // A null pointer would read as group 0, which is a valid id, so a new peer gets an
                // explicit mark.
                event.peer->data = reinterpret_cast<void*>(kNoGroup);
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                auto group = reinterpret_cast<uintptr_t>(event.peer->data);
                if (group == kNoGroup && event.packet->dataLength >= 4) {
                    uint32_t id = 0;
                    std::memcpy(&id, event.packet->data, 4);
                    event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
                    _groups[id].push_back(event.peer);
                    enet_packet_destroy(event.packet);
                } else if (group != kNoGroup) {
                    for (ENetPeer* peer : _groups[static_cast<uint32_t>(group)]) {
                        enet_peer_send(peer, event.channelID, event.packet);
                    }
                    // Each successful send adds a reference and ENet frees the packet after the
                    // last one. With no reference taken, the packet still belongs to this code.
                    if (event.packet->referenceCount == 0) {
                        enet_packet_destroy(event.packet);
                    }
                } else {
                    enet_packet_destroy(event.packet);
                }
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                auto group = reinterpret_cast<uintptr_t>(event.peer->data);
                if (group != kNoGroup) {
                    // Must happen before the slot is reused, or the group would keep sending to a
                    // peer that left it.
                    std::erase(_groups[static_cast<uint32_t>(group)], event.peer);
                }
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        // Takes events already queued without touching the network, so one call drains what has
        // arrived.
        result = enet_host_check_events(_host, &event);
    }
    // Sends the queued copies now instead of at the next Service call, which would add to the
    // measured delay.
    enet_host_flush(_host);
}

}  // namespace mp::bench
