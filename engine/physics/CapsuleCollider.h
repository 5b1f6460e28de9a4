#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A cylinder with half-sphere caps along one local axis. A height below twice the radius makes a sphere.
class CapsuleCollider : public Collider {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);  // at least 0
    float Height() const { return _height; }
    void SetHeight(float height);  // end to end, caps included; at least 0
    int Direction() const { return _direction; }
    void SetDirection(int axis);  // 0 x, 1 y, 2 z

    ColliderGeometry Geometry() const override;
    // adds "radius", "height", "direction" (0, 1, 2 or "x", "y", "z")
    void Configure(const nlohmann::json& properties) override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace engine
