/*
 * Fetches the registry of behaviour types from the application's services, passing a factory for
 * an empty one.
 */
#include "engine/animation/StateMachineBehaviour.h"

#include "engine/app/Application.h"

namespace engine {

StateMachineBehaviourTypes& StateMachineBehaviourTypes::Of(Application& app) {
    return app.Services().Owned<StateMachineBehaviourTypes>(
        [] { return std::make_unique<StateMachineBehaviourTypes>(); });
}

}  // namespace engine
