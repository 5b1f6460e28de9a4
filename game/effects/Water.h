#pragma once

#include "engine/scene/Component.h"

namespace engine {
class MeshRenderer;
}

namespace game {

// Flowing water: each frame the texture of the renderer on its object is shifted along u by the game
// time since start × flowSpeed, so ponds seem to flow. Template property: "flowSpeed" (texture repeats
// per second, 0.1).
class Water : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    float flowSpeed = 0.1f;

protected:
    void Awake() override;
    void Update(float dt) override;

private:
    engine::MeshRenderer* _meshRenderer = nullptr;  // on the same object, taken at creation
};

// Waves coming in: each frame the texture of the renderer on its object is shifted to
// (time × scrollSpeed / 10, time × scrollSpeed), time being the game time since start.
// Template property: "scrollSpeed" (texture repeats per second along v, 0.1).
class WaterScroller : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    float scrollSpeed = 0.1f;

protected:
    void Update(float dt) override;
};

}  // namespace game
