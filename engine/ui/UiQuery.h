#pragma once

#include <string_view>

#include "engine/scene/GameObject.h"

namespace engine {

class Application;

// Finding widgets by name, the way tests, bots and the window name the same buttons.
// A path is names separated by '/'. Below `root` it is tried as an exact path first; otherwise its
// first name may be any descendant (depth first, inactive ones included) and the rest a path below
// that one. Objects about to be destroyed are not found.
GameObject* FindUiObject(GameObject& root, std::string_view path);
// The same over every root object of the application; the first name may also be a root's.
GameObject* FindUiObject(const Application& app, std::string_view path);

template <typename T>
T* FindWidget(GameObject& root, std::string_view path) {
    GameObject* object = FindUiObject(root, path);
    return object ? object->GetComponent<T>() : nullptr;
}

template <typename T>
T* FindWidget(const Application& app, std::string_view path) {
    GameObject* object = FindUiObject(app, path);
    return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace engine
