#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {
class RectTransform;
}

namespace game {

// A strip of pieces gliding right without end: each piece that has gone its own width past its
// anchor comes back left of the leftmost one, at most one piece a frame.
// Template properties: "animElements" (paths of the pieces below the object, in order), "speed"
// (canvas units per second).
class LoadingAnimation : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void Update(float dt) override;
    void LateUpdate(float dt) override;

private:
    std::vector<std::string> _elementPaths;
    std::vector<engine::Ref<engine::RectTransform>> _animElements;
    float _speed = 100.0f;
};

}  // namespace game
