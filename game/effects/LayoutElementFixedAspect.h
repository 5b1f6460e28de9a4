#pragma once

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"

namespace engine {
class RectTransform;
}

namespace game {

// Keeps a widget's width at its height times a ratio, so a row of them keeps their shape on any
// screen; tells the new width after all updates of a frame in which it was enabled or moved to
// another parent. Template property: "widthRatio" (width per unit of height, 1).
class LayoutElementFixedAspect : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    engine::Event<float> WidthChangedEvent;  // the width in canvas units

protected:
    void OnEnable() override;
    void LateUpdate(float dt) override;

private:
    float _widthRatio = 1.0f;
    engine::RectTransform* _rect = nullptr;
    const engine::Transform* _parent = nullptr;  // the parent when last laid out
    bool _isDirty = true;
};

}  // namespace game
