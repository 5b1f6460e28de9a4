/*
 * Registers Animator under the name "Animator", so the component registry knows it by that name.
 */
#include "engine/animation/AnimationComponents.h"

#include "engine/animation/Animator.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void RegisterAnimationComponents(ComponentRegistry& registry) {
    registry.Register<Animator>("Animator");
}

}  // namespace engine
