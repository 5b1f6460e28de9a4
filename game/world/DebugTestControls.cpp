/*
 * Switches between normal play, a free camera and a test walker by key. Both tests take the
 * avatar's keys by disabling its MovementController and give them back when they end. Starting one
 * therefore has to end the other first, and each End method does nothing if its test is not
 * running.
 */
#include "game/world/DebugTestControls.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Transform.h"
#include "game/core/Linker.h"
#include "game/effects/DebugKeys.h"
#include "game/world/CameraMove.h"
#include "game/world/MovementController.h"
#include "game/world/ThirdPersonOrbitCam.h"

namespace game {

namespace {
constexpr float WalkerDistance = 2.5f;  // metres before the avatar
constexpr float WalkerLift = 1.2f;      // its centre above the avatar's feet, clear of the floor
}  // namespace

bool DebugTestControls::FreeCameraOn() const {
    // The component stays on the object after its first use, so the pointer alone does not tell
    // whether it is active.
    return _freeCamera != nullptr && _freeCamera->IsEnabled();
}

void DebugTestControls::Update(float) {
    if (DebugKeyDown(App(), 'F')) {
        if (FreeCameraOn()) {
            EndFreeCamera();
        } else {
            // The order matters: ending the walker enables the avatar again, and starting the
            // camera then holds it. The other way round, the avatar would walk along with the
            // camera.
            EndTestWalker();
            StartFreeCamera();
        }
    }
    if (DebugKeyDown(App(), 'T')) {
        if (_walker) {
            EndTestWalker();
        } else {
            EndFreeCamera();
            StartTestWalker();
        }
    }
}

void DebugTestControls::OnDisable() {
    EndFreeCamera();
    EndTestWalker();
}

MovementController* DebugTestControls::AvatarMovement() const {
    const Linker* linker = Linker::Instance(App());
    engine::Transform* avatar = linker ? linker->PlayerTransform() : nullptr;
    return avatar ? avatar->Owner().GetComponent<MovementController>() : nullptr;
}

void DebugTestControls::HoldAvatar(bool held) {
    if (MovementController* movement = AvatarMovement()) {
        movement->SetEnabled(!held);
    }
}

void DebugTestControls::StartFreeCamera() {
    if (!_freeCamera) {
        _freeCamera = &Object().AddComponent<cameraMove>();
    }
    // It flies on from where the orbit camera looked.
    const glm::vec3 forward = GetTransform().Forward();
    // The inverse of the yaw and pitch cameraMove applies, so the view does not jump. A forward of
    // (1, 0, 0) gives X = 90, and a forward.y of 0.5 gives Y = 30.
    _freeCamera->X = glm::degrees(std::atan2(forward.x, forward.z));
    // The clamp keeps a forward.y rounded just past 1 from turning into NaN.
    _freeCamera->Y = glm::degrees(std::asin(glm::clamp(forward.y, -1.0f, 1.0f)));
    _freeCamera->SetEnabled(true);
    if (auto* orbit = Object().GetComponent<ThirdPersonOrbitCam>()) {
        orbit->SetEnabled(false);
    }
    HoldAvatar(true);
    App().GetLog().Info("Free camera: drag to look, W A S D to fly; F again returns to the avatar.");
}

void DebugTestControls::EndFreeCamera() {
    // Without this check, a call while the walker runs would enable the orbit camera and release
    // the avatar too early.
    if (!FreeCameraOn()) {
        return;
    }
    _freeCamera->SetEnabled(false);
    if (auto* orbit = Object().GetComponent<ThirdPersonOrbitCam>()) {
        orbit->SetEnabled(true);
    }
    HoldAvatar(false);
}

void DebugTestControls::StartTestWalker() {
    const Linker* linker = Linker::Instance(App());
    engine::Transform* avatar = linker ? linker->PlayerTransform() : nullptr;
    if (!avatar) {
        App().GetLog().Info("The test walker needs the avatar in a location.");
        return;
    }
    glm::vec3 ahead = avatar->Forward();
    // The walker is placed level with the avatar even if that is tilted; if it faces straight up
    // or down, nothing is left of the direction and world +Z is used.
    ahead.y = 0;
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
    const glm::vec3 place = avatar->Position() + ahead * WalkerDistance + glm::vec3(0, WalkerLift, 0);
    const glm::quat facing = glm::angleAxis(std::atan2(ahead.x, ahead.z), glm::vec3(0, 1, 0));
    _walker = App().Instantiate("Test walker", place, facing);
    // The avatar is held only once the walker exists, so a failed Instantiate leaves the player in
    // control.
    if (_walker) {
        HoldAvatar(true);
        App().GetLog().Info("Test walker: W A S D walk, left shift runs, space jumps; T again removes it.");
    }
}

void DebugTestControls::EndTestWalker() {
    if (engine::GameObject* walker = _walker.Get()) {
        App().Destroy(*walker);
        _walker = nullptr;
        HoldAvatar(false);
    }
}

}  // namespace game
