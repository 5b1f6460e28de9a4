/*
 * Moves the flag between lying free and being carried. A touch only sends a capture request
 * through the avatar's FlagGameController; OnCaptured and SetFollowTarget then put it into the
 * carried state, and LateUpdate copies the carrier's position and rotation until the target is
 * lost.
 */
#include "game/activities/Flag.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Property.h"
#include "game/activities/FlagGameController.h"

namespace game {

Flag* Flag::Instance(engine::Application& app) {
    return app.Services().Get<Flag>();
}

void Flag::SetInstance(engine::Application& app, Flag* flag) {
    app.Services().Set<Flag>(flag);
}

void Flag::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"playerTag", _playerTag}});
}

void Flag::Awake() {
    SetInstance(App(), this);
}

void Flag::OnDestroy() {
    App().Services().Clear<Flag>(this);
}

engine::Collider* Flag::MainCollider() {
    if (!_col) {
        _col = Object().GetComponent<engine::Collider>();
    }
    return _col;
}

void Flag::OnCaptured() {
    if (engine::Collider* col = MainCollider()) {
        col->SetEnabled(false);
    }
    _isCaptured = true;
}

void Flag::ReleaseFlag() {
    // All three fields are cleared together; a leftover target would go on pulling the freed flag
    // along.
    _followTarget = nullptr;
    _hadFollowTarget = false;
    _isCaptured = false;
    if (engine::Collider* col = MainCollider()) {
        col->SetEnabled(true);
    }
}

void Flag::OnTriggerEnter(engine::Collider& other) {
    // Both colliders of an avatar enter; the first one takes the flag.
    if (_isCaptured || !other.Object().CompareTag(_playerTag)) {
        return;
    }
    // Only the client that owns the avatar sends the request, and only while it takes part in the
    // match.
    auto* controller = other.Object().GetComponent<FlagGameController>();
    if (controller && controller->IsMine() && controller->IsInGame()) {
        controller->CmdCaptureFlag(-1);
    }
}

void Flag::LateUpdate(float) {
    if (engine::Transform* target = _followTarget.Get()) {
        _hadFollowTarget = true;
        GetTransform().SetPositionAndRotation(target->Position(), target->Rotation());
        return;
    }
    // Capture and follow target are set by separate calls. Without _hadFollowTarget, a flag
    // captured before its target arrives would be released at once.
    if (_hadFollowTarget && _isCaptured) {
        ReleaseFlag();
    }
}

}  // namespace game
