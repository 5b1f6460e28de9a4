#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Animator;
}

namespace game {

class NetworkView;

// Sends the animator's float, int and bool parameters with the object's state and applies them on
// the other clients' copies. Both ends build the same controller, so values go by position; a list
// that does not match this controller is dropped. Triggers are not sent: what they start is either
// seen in the synchronised values or announced by a remote call.
class AnimatorView : public engine::Component {
protected:
    void Awake() override;

private:
    engine::Ref<engine::Animator> _animator;
};

}  // namespace game
