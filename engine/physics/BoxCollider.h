#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    const glm::vec3& Size() const { return _size; }
    void SetSize(const glm::vec3& size);  // full extents, each at least 0

    ColliderGeometry Geometry() const override;
    void Configure(const nlohmann::json& properties) override;  // adds "size": [x, y, z]

private:
    glm::vec3 _size{1.0f};
};

}  // namespace engine
