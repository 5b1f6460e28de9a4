#pragma once

namespace game {

// What a portal's controller offers the avatar that walks into its volume. The controller sits on the
// parent object of the volume tagged "Portal".
class IPortalEntry {
public:
    virtual ~IPortalEntry() = default;
    virtual void OnEnterPortal() = 0;
};

}  // namespace game
