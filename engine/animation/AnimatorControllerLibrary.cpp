/*
 * Loads controllers by name on first request and answers later requests from a map, failed names
 * included.
 */
#include "engine/animation/AnimatorControllerLibrary.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"

namespace engine {

// The library keeps a reference to the application, so it must not outlive it.
AnimatorControllerLibrary& AnimatorControllerLibrary::Of(Application& app) {
    return app.Services().Owned<AnimatorControllerLibrary>(
        [&app] { return std::make_unique<AnimatorControllerLibrary>(app); });
}

std::shared_ptr<const AnimatorController> AnimatorControllerLibrary::Get(const std::string& name) {
    if (const auto it = _loaded.find(name); it != _loaded.end()) {
        return it->second;
    }
    std::shared_ptr<const AnimatorController> controller;
    const auto text = _app.Content().TextResource(name);
    if (!text) {
        _app.GetLog().Error(Format("Animator controller {0} was not found.", name));
    } else {
        // Catches JSON errors and the controller's own checks alike, leaving the pointer null.
        try {
            controller = std::make_shared<const AnimatorController>(
                AnimatorController::FromJson(nlohmann::json::parse(*text)));
        } catch (const std::exception& e) {
            _app.GetLog().Error(Format("Animator controller {0} couldn't be loaded: {1}", name, e.what()));
        }
    }
    // A null is stored too, so a bad name is read and logged once, and later calls return null
    // quietly.
    _loaded[name] = controller;
    return controller;
}

}  // namespace engine
