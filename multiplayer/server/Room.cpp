#include "multiplayer/server/Room.h"

namespace mp::server {

int32_t Room::ControllerOf(const protocol::ObjectCreated& object) const {
    if (!object.roomObject && HasActor(object.ownerActor)) {
        return object.ownerActor;
    }
    return masterActor;
}

}  // namespace mp::server
