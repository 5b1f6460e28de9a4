#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/animation/AnimatorController.h"

namespace engine {

class Application;

// Controllers read by name from the content's text resources ("resources/<name>.txt", JSON), parsed
// once per application and shared by the animators that use them.
class AnimatorControllerLibrary {
public:
    explicit AnimatorControllerLibrary(Application& app) : _app(app) {}

    static AnimatorControllerLibrary& Of(Application& app);

    // Nothing, and an error in the log, when the resource is missing or not a valid controller.
    std::shared_ptr<const AnimatorController> Get(const std::string& name);

private:
    Application& _app;
    std::map<std::string, std::shared_ptr<const AnimatorController>> _loaded;  // failures stay null
};

}  // namespace engine
