/*
 * Scrolls textures by writing an offset worked out afresh from the game time each frame. As
 * nothing is added up, the frame rate does not affect the flow, but changing a speed while running
 * makes the texture jump.
 */
#include "game/effects/Water.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Property.h"

namespace game {

namespace {
float SecondsSinceStart(engine::Application& app) {
    return static_cast<float>(app.Time().time);
}
}  // namespace

void Water::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"flowSpeed", flowSpeed}});
}

void Water::Awake() {
    _meshRenderer = Object().GetComponent<engine::MeshRenderer>();
    if (!_meshRenderer) {
        App().GetLog().Error("Water on " + Object().Name() + " has no MeshRenderer.");
    }
}

void Water::Update(float) {
    if (_meshRenderer) {
        // At 0.1 the texture has moved 3 repeats after 30 seconds.
        _meshRenderer->mainTextureOffset = {SecondsSinceStart(App()) * flowSpeed, 0.0f};
    }
}

void WaterScroller::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"scrollSpeed", scrollSpeed}});
}

void WaterScroller::Update(float) {
    if (auto* renderer = Object().GetComponent<engine::MeshRenderer>()) {
        const float time = SecondsSinceStart(App());
        // The sideways drift is a tenth of the main motion: 20 seconds at 0.1 give (0.2, 2).
        renderer->mainTextureOffset = {time * scrollSpeed / 10.0f, time * scrollSpeed};
    }
}

}  // namespace game
