#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

// An arrow over the avatar that turns, about the vertical axis only, toward a target each frame.
class GuideArrow : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;  // "arrowObject": path below this object

    void SetTarget(engine::Transform* target);  // shows the arrow
    void Disable();                             // hides the arrow; the target stays
    engine::Transform* Target() const { return _target.Get(); }
    bool IsShown() const;

protected:
    void Awake() override;
    void Update(float dt) override;

private:
    std::string _arrowObjectPath = "Arrow";
    engine::Ref<engine::GameObject> _arrowObject;
    engine::Ref<engine::Transform> _target;
};

}  // namespace game
