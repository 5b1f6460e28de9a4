#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace game {

// The visible side of a portal: plays its opening and closing and says when each has ended. The view's
// object starts inactive; Open and SetOpened activate it and the end of the closing deactivates it.
class PortalBase : public engine::Component {
public:
    engine::Event<> PortalOpenedEvent;
    engine::Event<> PortalClosedEvent;

    float StartAnimTime() const { return GetStartAnimTime(); }  // seconds of the opening
    bool IsOpening() const { return IsStartAnimation; }
    bool IsClosing() const { return IsEndAnimation; }

    virtual void Open();
    virtual void Close();
    // Shown open at once; raises PortalOpenedEvent before it returns.
    virtual void SetOpened();

protected:
    virtual void OnPortalOpened();
    virtual void OnPortalClosed();
    virtual float GetStartAnimTime() const { return 0.0f; }

    bool IsStartAnimation = false;
    bool IsEndAnimation = false;
};

}  // namespace game
