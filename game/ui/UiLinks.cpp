/*
 * Resolves template paths to objects and attaches click handlers to the buttons found there.
 */
#include "game/ui/UiLinks.h"

#include "engine/app/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiQuery.h"

namespace game {

engine::GameObject* FindLinked(engine::Component& self, const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    engine::GameObject* found = engine::FindUiObject(self.Object(), path);
    // The component's own subtree wins, so two panels can use the same path for different
    // children.
    if (!found) {
        found = engine::FindUiObject(self.App(), path);
    }
    if (!found) {
        self.App().GetLog().Error(self.Object().Name() + " has no object " + path + ".");
    }
    return found;
}

bool BindButton(engine::Component& self, const std::string& path, std::function<void()> onClick) {
    engine::GameObject* object = FindLinked(self, path);
    auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (!button) {
        // FindLinked has already logged a missing object, so only an object without a Button is
        // reported here. An empty path returns false without any log entry.
        if (object) {
            self.App().GetLog().Error(self.Object().Name() + ": " + path + " is not a button.");
        }
        return false;
    }
    button->onClick.AddListener(&self, std::move(onClick));
    return true;
}

}  // namespace game
