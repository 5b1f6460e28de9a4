#pragma once

#include <glm/glm.hpp>

namespace frontend {

// What the player's keys, mouse and fingers ask of the game in one frame, in the terms of the
// engine's virtual input: axes in -1..1 and held buttons.
struct ControlState {
    glm::vec2 move{0.0f};  // "Horizontal" (right +), "Vertical" (forward +)
    glm::vec2 look{0.0f};  // "HorizontalLook" (right +), "VerticalLook" (up +)
    float zoom = 0;        // "Zoom": notches of the mouse wheel this frame, + draws the camera in
    bool jump = false;     // "Jump"
    bool voice = false;    // "Voice"
};

}  // namespace frontend
