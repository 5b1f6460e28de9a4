#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

// Something the window draws in a widget's rectangle. A raycast target catches the pointer: what
// lies under it on screen gets no click.
class Graphic : public Component {
public:
    glm::vec4 color{1.0f};  // RGBA 0..1; tints a sprite, colours a text
    bool raycastTarget = true;

    void Configure(const nlohmann::json& properties) override;
};

}  // namespace engine
