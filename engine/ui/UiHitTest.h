#pragma once

#include <glm/glm.hpp>

namespace engine {

class Application;
class GameObject;
class Selectable;

struct UiHit {
    GameObject* object = nullptr;  // the topmost thing under the point; null when the point is free
    Selectable* widget = nullptr;  // the interactable widget that takes the press, if any
};

// What a pointer at a screen point (pixels, y down) lands on. The topmost raycast target (an
// enabled graphic that catches the pointer, or a selectable) of the screen-space canvases wins,
// later canvases and later-drawn widgets first, outside clipping scroll views excluded. The press
// goes to the first enabled selectable on that object or above it, if it is interactable; a
// non-interactable one swallows it (object set, widget null).
UiHit HitTest(const Application& app, glm::vec2 screenPoint);

}  // namespace engine
