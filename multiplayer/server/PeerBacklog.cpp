#include "multiplayer/server/PeerBacklog.h"

#include <enet/enet.h>

#include <algorithm>

#include "multiplayer/protocol/Channel.h"

namespace mp::server {

namespace {

constexpr int kLookedAt = 8;  // commands near the front: resent ones come back first, pings mix in

bool IsReliableOnChannel(const ENetOutgoingCommand& command, enet_uint8 channel) {
    return (command.command.header.command & ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE) != 0 &&
           command.command.header.channelID == channel;
}

// How many sequence numbers back from newest the oldest reliable command of channel in list is, plus one.
size_t OldestDistance(const ENetList& list, enet_uint8 channel, enet_uint16 newest) {
    size_t distance = 0;
    int looked = 0;
    for (const ENetListNode* node = list.sentinel.next; node != &list.sentinel && looked < kLookedAt;
         node = node->next, ++looked) {
        const auto& command = *reinterpret_cast<const ENetOutgoingCommand*>(node);
        if (IsReliableOnChannel(command, channel)) {
            distance = std::max<size_t>(
                distance, static_cast<enet_uint16>(newest - command.reliableSequenceNumber) + 1u);
        }
    }
    return distance;
}

}  // namespace

size_t ReliableBacklog(const ENetPeer& peer) {
    constexpr auto channel = static_cast<enet_uint8>(protocol::Channel::Reliable);
    if (peer.channels == nullptr || peer.channelCount <= channel) {
        return 0;
    }
    const enet_uint16 newest = peer.channels[channel].outgoingReliableSequenceNumber;
    return std::max(OldestDistance(peer.sentReliableCommands, channel, newest),
                    OldestDistance(peer.outgoingCommands, channel, newest));
}

}  // namespace mp::server
