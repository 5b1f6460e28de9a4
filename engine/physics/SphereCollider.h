/*
 * Declares a collider whose whole shape is one radius, reported through the Geometry() override
 * and configurable from JSON properties.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);  // at least 0

    ColliderGeometry Geometry() const override;
    void Configure(const nlohmann::json& properties) override;  // adds "radius"

private:
    float _radius = 0.5f;
};

}  // namespace engine
