#pragma once

#include <functional>
#include <string>

#include "engine/scene/GameObject.h"

namespace engine {
class Component;
}  // namespace engine

namespace game {

// How menu components reach the objects the authors name in their templates: a path below the
// component's own object first, then any object of the application by that path. An empty path
// names nothing; a path that names nothing is logged with the component's object name.
engine::GameObject* FindLinked(engine::Component& self, const std::string& path);

// The component of type T on the object FindLinked finds, or null.
template <typename T>
T* FindLinkedComponent(engine::Component& self, const std::string& path) {
    engine::GameObject* object = FindLinked(self, path);
    return object ? object->GetComponent<T>() : nullptr;
}

// Adds `onClick` as a click listener of the button at `path`, owned by `self`; false (logged) when
// there is no button there.
bool BindButton(engine::Component& self, const std::string& path, std::function<void()> onClick);

}  // namespace game
