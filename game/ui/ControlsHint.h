#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/scene/GameObject.h"

namespace game {

// The controls told to a newcomer in a location: the hint object shows until the local avatar has
// walked a few steps, and the preference "ControlsHintShown" keeps it from showing again.
class ControlsHint : public engine::Component {
public:
    static constexpr const char* ShownKey = "ControlsHintShown";

    // "hint": path of the object that shows the controls; "moveDistance": metres that count as moved.
    void Configure(const nlohmann::json& properties) override;

protected:
    void Start() override;
    void Update(float dt) override;

private:
    void Finish();

    std::string _hintPath = "Hint";
    float _moveDistance = 1.5f;
    engine::Ref<engine::GameObject> _hint;
    std::optional<glm::vec3> _startPosition;  // where the local avatar stood when first seen
    bool _showing = false;
};

}  // namespace game
