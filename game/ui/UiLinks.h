#pragma once

#include <functional>
#include <string>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace game {

// How menu components reach the objects the authors name in their templates: a path below the
// component's own object first, then any object of the application by that path. An empty path
// names nothing; a path that names nothing is logged with the component's object name.
engine::GameObject* FindLinked(engine::Component& self, const std::string& path);

// Adds `onClick` as a click listener of the button at `path`, owned by `self`; false (logged) when
// there is no button there.
bool BindButton(engine::Component& self, const std::string& path, std::function<void()> onClick);

}  // namespace game
