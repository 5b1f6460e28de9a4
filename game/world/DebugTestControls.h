#pragma once

#include "engine/scene/GameObject.h"

namespace game {

class MovementController;
class cameraMove;

// The keyboard test controls of debug builds, on the location camera. F switches the camera to free
// flight (cameraMove: drag to look, W A S D to fly) and back to the orbit camera; T puts a test walker
// (CharacterMovement on a CharacterController) before the avatar, and again removes it. While either
// runs, the avatar stands still so that the keys drive only the test control; the two never run
// together. Release builds ignore the keys.
class DebugTestControls : public engine::Component {
public:
    bool FreeCameraOn() const;
    engine::GameObject* TestWalker() const { return _walker.Get(); }

protected:
    void Update(float dt) override;
    void OnDisable() override;  // ends both, giving the avatar back its keys

private:
    void StartFreeCamera();
    void EndFreeCamera();
    void StartTestWalker();
    void EndTestWalker();
    void HoldAvatar(bool held);
    MovementController* AvatarMovement() const;

    cameraMove* _freeCamera = nullptr;  // added to this object on first use
    engine::Ref<engine::GameObject> _walker;
};

}  // namespace game
