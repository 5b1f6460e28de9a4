#pragma once

#include <enet/enet.h>

#include <cstdint>

namespace mp::test {

// A peer of plain ENet with its library defaults (32 MiB packets), as a hostile program would run:
// none of the client library's own bounds apply to what it sends.
class PlainEnetPeer {
public:
    explicit PlainEnetPeer(uint16_t port) : _host(enet_host_create(nullptr, 1, 3, 0, 0)) {
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        _peer = _host ? enet_host_connect(_host, &address, 3, 0) : nullptr;
    }
    ~PlainEnetPeer() {
        if (_host) {
            enet_host_destroy(_host);
        }
    }
    PlainEnetPeer(const PlainEnetPeer&) = delete;
    PlainEnetPeer& operator=(const PlainEnetPeer&) = delete;

    // Sends the frame once connected; the caller keeps it alive (a reference of its own) until this
    // peer is gone, so many peers can send one frame without a copy each.
    void SendOnceConnected(ENetPacket* frame) { _pending = frame; }

    void Service() {
        ENetEvent event;
        while (_host && enet_host_service(_host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                _connected = true;
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                _connected = false;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
            }
        }
        if (_connected && _pending) {
            enet_peer_send(_peer, 0, _pending);
            _pending = nullptr;
            enet_host_flush(_host);
        }
    }

    bool Connected() const { return _connected; }
    // What this host put on the wire, resends included.
    uint32_t SentBytes() const { return _host ? _host->totalSentData : 0; }

private:
    ENetHost* _host = nullptr;
    ENetPeer* _peer = nullptr;
    bool _connected = false;
    ENetPacket* _pending = nullptr;
};

}  // namespace mp::test
