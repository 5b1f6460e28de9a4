#pragma once

namespace engine {

class ComponentRegistry;

// "Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider".
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
