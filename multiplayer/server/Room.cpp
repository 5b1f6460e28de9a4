/*
 * Answers two lookups on a room's state: who controls an object, where an away owner still counts,
 * and which buffered call matches, as a pointer that a change to bufferedRpcs can invalidate.
 */
#include "multiplayer/server/Room.h"

#include <algorithm>

namespace mp::server {

int32_t Room::ControllerOf(const protocol::ObjectCreated& object) const {
    if (!object.roomObject && HasActor(object.ownerActor)) {
        return object.ownerActor;
    }
    return masterActor;
}

const BufferedRpc* Room::BufferedCallOf(int32_t senderActor, int32_t viewId, std::string_view method) const {
    auto it = std::find_if(bufferedRpcs.begin(), bufferedRpcs.end(), [&](const BufferedRpc& rpc) {
        return rpc.senderActor == senderActor && rpc.viewId == viewId && rpc.method == method;
    });
    return it == bufferedRpcs.end() ? nullptr : &*it;
}

}  // namespace mp::server
