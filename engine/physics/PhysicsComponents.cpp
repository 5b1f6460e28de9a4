/*
 * Enters the concrete physics components in the registry it is given, each under its class name as
 * text.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<Rigidbody>("Rigidbody");
    // Collider itself gets no entry: its Geometry is pure virtual, so only the shapes derived from
    // it can be created.
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<CharacterController>("CharacterController");
}

}  // namespace engine
