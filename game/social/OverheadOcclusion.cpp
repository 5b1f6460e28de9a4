/*
 * Enables or disables the canvas component of an overhead display according to whether the camera
 * has a view of it. Awake resolves the canvas and the avatar's network view, LateUpdate spreads
 * the checks over frames, and Check weighs the cheap conditions before SceneryHides casts rays.
 * Without a canvas, Check reports false and changes nothing.
 */
#include "game/social/OverheadOcclusion.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Property.h"
#include "game/core/Linker.h"
#include "game/net/NetworkView.h"
#include "game/world/Ownership.h"

namespace game {

namespace {
constexpr int MaxBodiesPassed = 4;  // players and moving props between the camera and the canvas
constexpr float PastABody = 0.01f;  // metres the ray goes on beyond a body it passed
}  // namespace

void OverheadOcclusion::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"canvas", _canvasPath}});
}

void OverheadOcclusion::Awake() {
    engine::Transform* found = GetTransform().Find(_canvasPath);
    _canvas = found ? found->Owner().GetComponent<engine::Canvas>() : nullptr;
    if (!_canvas) {
        App().GetLog().Error(engine::Format("{0} has no canvas at {1}.", Object().Name(), _canvasPath));
    }
    _view = Object().GetComponent<NetworkView>();
}

void OverheadOcclusion::LateUpdate(float) {
    const int turn = _view ? _view->OwnerActor() : 0;
    // With CheckEveryFrames at 4, owner actor 6 is checked on frames 2, 6 and 10, and actor 7 on
    // frames 1, 5 and 9.
    if ((App().Time().frameCount + static_cast<std::uint64_t>(turn)) % CheckEveryFrames == 0) {
        Check();
    }
}

bool OverheadOcclusion::Check() {
    engine::Canvas* canvas = _canvas.Get();
    if (!canvas) {
        return false;
    }
    const Linker* linker = Linker::Instance(App());
    const engine::Transform* camera = linker ? linker->CameraTransform() : nullptr;
    const glm::vec3 at = canvas->GetTransform().Position();
    // Short-circuiting matters here: the missing camera is ruled out before its position is read,
    // and rays are cast only when the distance alone does not decide.
    const bool shown =
        !camera || IsLocallyOwned(Object()) || !canvas->Object().ActiveInHierarchy() ||
        (glm::distance(camera->Position(), at) >= NearestShown && !SceneryHides(camera->Position(), at));
    if (canvas->IsEnabled() != shown) {
        canvas->SetEnabled(shown);
    }
    return shown;
}

// Only still scenery hides: a hit on a body (another player, a carried flag) lets the ray go on past it.
bool OverheadOcclusion::SceneryHides(const glm::vec3& from, const glm::vec3& to) {
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(App());
    glm::vec3 origin = from;
    // Five casts at most. If each of them meets a body, the canvas counts as visible.
    for (int passed = 0; passed <= MaxBodiesPassed; ++passed) {
        const glm::vec3 way = to - origin;
        const float distance = glm::length(way);
        if (distance <= PastABody) {
            return false;
        }
        const auto hit =
            physics.Raycast(origin, way, distance, engine::AllLayers, engine::TriggerInteraction::Ignore);
        if (!hit) {
            return false;
        }
        if (!hit->rigidbody) {
            return true;
        }
        // Dividing by the distance gives a unit step, so the next ray starts 0.01 m past the hit
        // point instead of on the same surface. The distance cannot be zero here because of the
        // check at the top of the loop.
        origin = hit->point + way / distance * PastABody;
    }
    return false;
}

}  // namespace game
