/*
 * Finds game objects by slash-separated names. A search tries the path literally through Exact,
 * then lets Search look for the first name at any depth and hands the rest back to Exact. The
 * application-wide version goes over the roots twice, matching the names of the roots first, then
 * looking below them.
 */
#include "engine/ui/UiQuery.h"

#include "engine/app/Application.h"

namespace engine {

namespace {

GameObject* Exact(GameObject& from, std::string_view path) {
    if (path.empty()) {
        // An empty rest means the whole path is used up, so the object itself is the answer.
        return &from;
    }
    GameObject* found = from.FindChild(path);
    return found && !found->IsDestroyPending() ? found : nullptr;
}

// The first descendant named `first` (depth first) below which `rest` leads somewhere.
GameObject* Search(GameObject& from, std::string_view first, std::string_view rest) {
    for (Transform* child : from.GetTransform().Children()) {
        GameObject& o = child->Owner();
        if (o.IsDestroyPending()) {
            continue;
        }
        if (o.Name() == first) {
            // A name match whose rest leads nowhere does not end the search; it goes on below this
            // child and then among its siblings.
            if (GameObject* found = Exact(o, rest)) {
                return found;
            }
        }
        if (GameObject* found = Search(o, first, rest)) {
            return found;
        }
    }
    return nullptr;
}

// Menu/Play/Label splits into Menu and Play/Label; a single name leaves the rest empty.
std::pair<std::string_view, std::string_view> SplitFirst(std::string_view path) {
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        return {path, {}};
    }
    return {path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

GameObject* FindUiObject(GameObject& root, std::string_view path) {
    if (GameObject* found = Exact(root, path)) {
        return found;
    }
    const auto [first, rest] = SplitFirst(path);
    return Search(root, first, rest);
}

GameObject* FindUiObject(const Application& app, std::string_view path) {
    const auto roots = app.RootObjects();
    const auto [first, rest] = SplitFirst(path);
    for (GameObject* root : roots) {
        if (root->Name() == first) {
            if (GameObject* found = Exact(*root, rest)) {
                return found;
            }
        }
    }
    for (GameObject* root : roots) {
        if (GameObject* found = FindUiObject(*root, path)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace engine
