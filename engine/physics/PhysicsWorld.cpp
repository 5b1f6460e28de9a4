// The Bullet side of the physics. Sections: conversions and shapes; the per-object state; building and
// syncing objects; the step; contacts and their callbacks; queries (rays, overlaps, capsule sweeps).
//
// Every enabled collider gets a ColliderState with a stable id. The colliders of one object share an
// ObjectState: with an enabled Rigidbody, its solid colliders are the children of one compound body and
// its triggers are standalone objects that follow the body; without one, every collider is a standalone
// static object. Any change to an object's set of colliders or to its body's settings rebuilds the
// object's Bullet objects before the next step or query.
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>

#include "engine/app/Application.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr float KeepTouchingGap = 0.01f;  // metres: a touching pair stays touching up to this gap
constexpr float MaxRayLength = 10000.0f;
constexpr float MinExtent = 1e-4f;  // metres: shapes never collapse to nothing
// The tag also says what the user pointer is: ColliderState for ColliderTag, ObjectState for
// BodyTag. FactsOf and ColliderOf cast by it, so a Bullet object must get both together. An object
// with neither tag, such as a query's probe, counts as nobody's.
constexpr int ColliderTag = 1;      // user index of a standalone collider's Bullet object
constexpr int BodyTag = 2;          // user index of a body's Bullet object

btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
// glm's quaternion constructor takes w first, Bullet's takes it last.
glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
btTransform Pose(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

// Multiplies the local scales up to the root, axis by axis, without regard to the rotations
// between them. Signs are dropped, since a shape needs positive sizes: (2, 1, -1) under a parent
// scaled (3, 1, 1) gives (6, 1, 1).
glm::vec3 LossyScale(const Transform& transform) {
    glm::vec3 scale = transform.LocalScale();
    for (const Transform* p = transform.Parent(); p; p = p->Parent()) {
        scale *= p->LocalScale();
    }
    return glm::abs(scale);
}

// Bakes the scale into the shape, so a change of scale needs a new shape. A box scales per axis,
// while a sphere stays round and takes the largest one.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderGeometry& g, const glm::vec3& scale) {
    switch (g.kind) {
        case ColliderGeometry::Kind::Box:
            return std::make_unique<btBoxShape>(ToBt(glm::max(g.halfExtents * scale, glm::vec3(MinExtent))));
        case ColliderGeometry::Kind::Sphere:
            return std::make_unique<btSphereShape>(
                std::max(g.radius * std::max({scale.x, scale.y, scale.z}), MinExtent));
        case ColliderGeometry::Kind::Capsule: {
            // The radius follows the larger scale of the two axes across the capsule, the length
            // its own axis. Radius 0.5, height 2, axis 1 and scale (1, 2, 3) give a radius of 1.5
            // and a straight part of 4 - 3 = 1. If the caps alone exceed the height, the straight
            // part is 0 and a ball is left.
            const int a = std::clamp(g.axis, 0, 2);
            const float across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
            const float radius = std::max(g.radius * across, MinExtent);
            const float straight = std::max(g.height * scale[a] - 2.0f * radius, 0.0f);
            if (a == 0) {
                return std::make_unique<btCapsuleShapeX>(radius, straight);
            }
            if (a == 2) {
                return std::make_unique<btCapsuleShapeZ>(radius, straight);
            }
            return std::make_unique<btCapsuleShape>(radius, straight);
        }
    }
    return nullptr;
}

// Bullet's damping is the share of velocity lost per second.
float DampingFor(float drag) {
    // Bullet scales velocity by (1 - damping)^dt, so this leaves exp(-drag * dt) of it whatever
    // the step length. A drag of 1 gives about 0.63, and 37% of the speed is left after a second.
    // Negative drag counts as 0.
    return 1.0f - std::exp(-std::max(drag, 0.0f));
}

// Calls back for the components of target until either object dies. Both life tokens are checked
// before every call, because a callback may destroy either object. Going by index and reading the
// size afresh reaches components that a callback appends.
template <typename Callback>
void ForEachComponent(GameObject& target, const std::weak_ptr<const void>& otherLife, Callback call) {
    const auto life = target.LifeToken();
    for (std::size_t i = 0; i < target.Components().size(); ++i) {
        if (life.expired() || otherLife.expired()) {
            return;
        }
        call(*target.Components()[i]);
    }
}

}  // namespace

struct ObjectState;

// One enabled collider as the world sees it. It outlives rebuilds: Teardown empties shape and
// standalone, Rebuild fills them again, and the id stays, which is why known pairs survive a
// rebuild.
struct ColliderState {
    Collider* collider;
    std::uint64_t id;  // order of enabling; names pairs and keeps callbacks in a stable order
    ObjectState* owner;
    bool trigger = false;  // as built
    // Owned here, since neither the compound nor the standalone object frees the shape it points
    // to.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> standalone;  // none when a child of the body's compound
    btVector3 offset{0, 0, 0};                      // centre in the object's frame, scaled
};

struct ObjectState {
    GameObject* object;
    Rigidbody* rigidbody = nullptr;
    std::vector<ColliderState*> colliders;  // in the order they were enabled
    // Must match the order of the addChildShape calls, because ColliderOf turns Bullet's child
    // index into a collider through this list.
    std::vector<ColliderState*> children;   // of the compound, by child index
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btRigidBody> body;
    bool dirty = true;
    glm::vec3 position{0.0f};  // the pose last synced with the transform
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
    int layer = 0;
    std::optional<glm::vec3> movePosition;
    std::optional<glm::quat> moveRotation;
    bool movedThisStep = false;
    glm::vec3 velocityBeforeStep{0.0f};  // what a collision reports: the solver has changed it since

    // Reads rigidbody whenever body exists, so the body has to be torn down before rigidbody is
    // cleared, as RemoveBody does.
    bool Dynamic() const { return body && !rigidbody->IsKinematic(); }
    bool Empty() const { return !rigidbody && colliders.empty(); }
};

// The smaller id goes in a, so two colliders have one key whichever order Bullet reports them in.
// Keys compare by a, then by b: (1, 5) comes before (2, 3).
struct PairKey {
    std::uint64_t a;
    std::uint64_t b;
    auto operator<=>(const PairKey&) const = default;
};

struct Pair {
    PairKey key;
    Collider* first;  // the collider with id key.a
    Collider* second;
    bool announced = false;               // its enter has been delivered
    std::weak_ptr<const void> firstLife;  // of the colliders' objects: exits may outlive a collider
    std::weak_ptr<const void> secondLife;
};

struct Touch {
    PairKey key;
    ColliderState* first;
    ColliderState* second;
    float separation;
    std::vector<ContactPoint> contacts;  // seen from the first
    bool trigger;
};

struct PhysicsWorld::Impl {
    // Takes the place of Bullet's own group and mask test when the broadphase forms a pair.
    struct PairFilter final : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl->ShouldPair(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                                    *static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    };

    explicit Impl(Application& application)
        : app(application),
          dispatcher(&configuration),
          world(&dispatcher, &broadphase, &solver, &configuration) {
        filter.impl = this;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, -9.81f, 0));
        matrix.fill(AllLayers);
    }
    ~Impl() {
        // Whatever is still registered goes without a word to its components, which may be gone.
        for (auto& object : objects) {
            // Makes Teardown skip the write-back of velocities, its only use of the component.
            object->rigidbody = nullptr;
            Teardown(*object);
        }
    }

    Application& app;
    // The world keeps pointers to these four, so they are declared before it: members are
    // destroyed in reverse order, and the world has to go first.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    PairFilter filter;
    std::array<LayerMask, LayerCount> matrix{};

    // Held by pointer, so the addresses kept in byObject, byBody and the colliders' owner fields
    // stay valid as the vector grows.
    std::vector<std::unique_ptr<ObjectState>> objects;  // in the order they entered the world
    std::unordered_map<const GameObject*, ObjectState*> byObject;
    std::unordered_map<const Collider*, std::unique_ptr<ColliderState>> colliders;
    std::unordered_map<const Rigidbody*, ObjectState*> byBody;
    std::uint64_t nextColliderId = 1;
    bool dirty = false;
    std::uint64_t syncedFrame = ~std::uint64_t{0};
    std::uint64_t syncedFixedStep = ~std::uint64_t{0};
    // Both lists must stay sorted by key, since FindPair does a binary search. NextPairs keeps the
    // order because the touches arrive sorted.
    std::vector<Pair> triggerPairs;    // overlapping pairs with a trigger, by key
    std::vector<Pair> collisionPairs;  // touching solid pairs, by key

    // Objects and their Bullet counterparts.
    ObjectState& StateFor(GameObject& object);
    void DropIfEmpty(ObjectState& state);
    void Teardown(ObjectState& state);
    void Rebuild(ObjectState& state);
    void BuildBody(ObjectState& state, const btTransform& pose);
    void AddStandalone(ColliderState& c, const btTransform& pose);
    void PlaceFollowers(ObjectState& state, const btTransform& pose);
    void Teleport(ObjectState& state, const glm::vec3& position, const glm::quat& rotation);
    void Sync();
    void SyncIfStale();
    void MarkDirty(ObjectState& state);

    // The step.
    void ApplyMoves();
    void WriteBack();

    // Contacts.
    ColliderState* ColliderOf(const btCollisionObject& object, int childIndex) const;
    bool ShouldPair(const btCollisionObject& a, const btCollisionObject& b) const;
    bool PassesQuery(const btCollisionObject& object, LayerMask mask, TriggerInteraction triggers) const;
    std::vector<Touch> GatherTouches() const;
    void UpdateTriggers(const std::vector<Touch>& touches);
    void UpdateCollisions(const std::vector<Touch>& touches);
    void DropPairsOf(std::uint64_t id, std::vector<Pair>& removedTriggers);
    bool IsPairCurrent(const std::vector<Pair>& set, const PairKey& key, bool announce);
    void DeliverTrigger(Collider* first, Collider* second, bool enter);
    void DeliverCollision(const Touch& touch);
    Collision CollisionFor(const ColliderState& self, const ColliderState& other,
                           const std::vector<ContactPoint>& contacts, float normalSign) const;
    // A layer outside 0..31 counts as the nearest end: 40 as 31, -1 as 0.
    bool LayersCollide(int a, int b) const {
        return (matrix[static_cast<std::size_t>(std::clamp(a, 0, LayerCount - 1))] &
                LayerBit(std::clamp(b, 0, LayerCount - 1))) != 0;
    }
};

// ---- objects and their Bullet counterparts

ObjectState& PhysicsWorld::Impl::StateFor(GameObject& object) {
    if (const auto it = byObject.find(&object); it != byObject.end()) {
        return *it->second;
    }
    // A new state has its own dirty flag set, but queries look at the world's flag, so AddCollider
    // and AddBody follow this with MarkDirty.
    auto state = std::make_unique<ObjectState>();
    state->object = &object;
    ObjectState& ref = *state;
    objects.push_back(std::move(state));
    byObject[&object] = &ref;
    return ref;
}

// Frees the state once neither a collider nor a body is left. The reference is dead afterwards, so
// callers make this their last use of it. byObject is erased first because its key is read from
// the state.
void PhysicsWorld::Impl::DropIfEmpty(ObjectState& state) {
    if (!state.Empty()) {
        return;
    }
    Teardown(state);
    byObject.erase(state.object);
    std::erase_if(objects, [&](const auto& o) { return o.get() == &state; });
}

void PhysicsWorld::Impl::MarkDirty(ObjectState& state) {
    state.dirty = true;
    dirty = true;
}

// Takes the object's Bullet objects out of the world and frees them, but keeps the collider list
// and the pending moves. It does not set dirty: a caller that keeps the state must rebuild it or
// call MarkDirty, or the object stays missing from the simulation.
void PhysicsWorld::Impl::Teardown(ObjectState& state) {
    if (state.body) {
        // Velocity survives a rebuild (a collider switched, the body turned kinematic and back).
        if (state.rigidbody && !state.rigidbody->IsKinematic()) {
            state.rigidbody->_velocity = ToGlm(state.body->getLinearVelocity());
            state.rigidbody->_angularVelocity = ToGlm(state.body->getAngularVelocity());
        }
        world.removeRigidBody(state.body.get());
        state.body.reset();
    }
    for (ColliderState* c : state.colliders) {
        if (c->standalone) {
            world.removeCollisionObject(c->standalone.get());
            c->standalone.reset();
        }
        c->shape.reset();
    }
    state.children.clear();
    state.compound.reset();
    state.empty.reset();
}

void PhysicsWorld::Impl::Rebuild(ObjectState& state) {
    Teardown(state);
    state.dirty = false;
    const Transform& transform = state.object->GetTransform();
    state.position = transform.Position();
    state.rotation = transform.Rotation();
    state.scale = LossyScale(transform);
    state.layer = state.object->Layer();
    // Comes before BuildBody, which fills the compound from these shapes and offsets. The centre
    // is scaled like the shape: (1, 0, 0) at scale 2 sits 2 metres from the object's origin.
    for (ColliderState* c : state.colliders) {
        c->trigger = c->collider->IsTrigger();
        c->shape = MakeShape(c->collider->Geometry(), state.scale);
        c->offset = ToBt(c->collider->Center() * state.scale);
    }
    const btTransform pose = Pose(state.position, state.rotation);
    if (state.rigidbody) {
        BuildBody(state, pose);
    }
    // After the body, because Bullet filters an object's pairs while adding it, and ShouldPair
    // asks whether the owner has a body. With a Rigidbody only the triggers get objects of their
    // own; the solids are already in the compound.
    for (ColliderState* c : state.colliders) {
        if (!state.rigidbody || c->trigger) {
            AddStandalone(*c, pose);
        }
    }
}

// Bullet takes a body's origin as its centre of mass, and the pose given here is the object's own.
// The colliders' offsets therefore shift the shape around that point without moving the centre of
// mass.
void PhysicsWorld::Impl::BuildBody(ObjectState& state, const btTransform& pose) {
    Rigidbody& rb = *state.rigidbody;
    btCollisionShape* shape = nullptr;
    for (ColliderState* c : state.colliders) {
        if (!c->trigger) {
            state.children.push_back(c);
        }
    }
    // A body with no solid collider still moves, so it gets an empty shape. FactsOf reports it as
    // not solid, which keeps it out of pairs and queries.
    if (state.children.empty()) {
        state.empty = std::make_unique<btEmptyShape>();
        shape = state.empty.get();
    } else {
        state.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(state.children.size()));
        for (ColliderState* c : state.children) {
            state.compound->addChildShape(btTransform(btQuaternion::getIdentity(), c->offset),
                                          c->shape.get());
        }
        shape = state.compound.get();
    }
    const float mass = rb.IsKinematic() ? 0.0f : rb.Mass();
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        if (state.compound) {
            state.compound->calculateLocalInertia(mass, inertia);
        } else {
            // An empty shape has no extent to derive inertia from, and an inertia of zero would
            // keep Bullet from turning the body at all.
            inertia = btVector3(mass, mass, mass);
        }
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose;
    info.m_linearDamping = DampingFor(rb.Drag());
    info.m_angularDamping = DampingFor(rb.AngularDrag());
    state.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *state.body;
    if (rb.IsKinematic()) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    if (!rb.UseGravity()) {
        // Has to be set before addRigidBody, which otherwise gives the body the world's gravity.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    const unsigned frozen = rb.Constraints();
    const auto factor = [&](unsigned bit) { return (frozen & bit) ? 0.0f : 1.0f; };
    body.setLinearFactor(btVector3(factor(Rigidbody::FreezePositionX), factor(Rigidbody::FreezePositionY),
                                   factor(Rigidbody::FreezePositionZ)));
    body.setAngularFactor(btVector3(factor(Rigidbody::FreezeRotationX), factor(Rigidbody::FreezeRotationY),
                                    factor(Rigidbody::FreezeRotationZ)));
    // The body never falls asleep, so velocities, forces and moves set from code act without
    // waking it first.
    body.setActivationState(DISABLE_DEACTIVATION);
    if (!rb.IsKinematic()) {
        body.setLinearVelocity(ToBt(rb._velocity));
        body.setAngularVelocity(ToBt(rb._angularVelocity));
    }
    // Set before addRigidBody, since adding the body can form its first pairs, and the filter
    // reads pointer and tag through FactsOf.
    body.setUserPointer(&state);
    body.setUserIndex(BodyTag);
    world.addRigidBody(&body);
}

// A btCollisionObject starts out static, which suits level geometry as it is. A trigger also gets
// the no-response flag: Bullet still records its contacts, which GatherTouches needs, but pushes
// nothing. The offset is applied inside the pose, so it turns with the object.
void PhysicsWorld::Impl::AddStandalone(ColliderState& c, const btTransform& pose) {
    c.standalone = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *c.standalone;
    object.setCollisionShape(c.shape.get());
    object.setWorldTransform(pose * btTransform(btQuaternion::getIdentity(), c.offset));
    if (c.trigger) {
        object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    object.setUserPointer(&c);
    object.setUserIndex(ColliderTag);
    world.addCollisionObject(&object);
}

// Moves the standalone objects along with pose: just the triggers when there is a body, all
// colliders when there is none. The bounding boxes are refreshed at once because a query may come
// before the next step.
void PhysicsWorld::Impl::PlaceFollowers(ObjectState& state, const btTransform& pose) {
    for (ColliderState* c : state.colliders) {
        if (c->standalone) {
            c->standalone->setWorldTransform(pose * btTransform(btQuaternion::getIdentity(), c->offset));
            world.updateSingleAabb(c->standalone.get());
        }
    }
}

// Puts the object at a pose set by code, without sweeping there. The interpolation pose jumps
// along, because Bullet derives a kinematic body's velocity from the gap between the two, and a
// leftover gap would read as fast motion. A dynamic body keeps its velocity.
void PhysicsWorld::Impl::Teleport(ObjectState& state, const glm::vec3& position, const glm::quat& rotation) {
    state.position = position;
    state.rotation = rotation;
    const btTransform pose = Pose(position, rotation);
    if (state.body) {
        state.body->setWorldTransform(pose);
        state.body->setInterpolationWorldTransform(pose);
        world.updateSingleAabb(state.body.get());
    }
    PlaceFollowers(state, pose);
}

// Brings Bullet in line with the scene. A changed layer needs a rebuild because pairs are filtered
// when they form, a changed scale because it is baked into the shapes; a changed pose only needs
// Teleport. Poses are compared exactly, so the recorded pose must be the very value the transform
// returns.
void PhysicsWorld::Impl::Sync() {
    dirty = false;
    syncedFrame = app.Time().frameCount;
    syncedFixedStep = app.Time().fixedStepCount;
    for (const auto& owned : objects) {
        ObjectState& state = *owned;
        if (state.dirty) {
            Rebuild(state);
            continue;
        }
        const Transform& transform = state.object->GetTransform();
        if (state.object->Layer() != state.layer || LossyScale(transform) != state.scale) {
            Rebuild(state);
            continue;
        }
        const glm::vec3 position = transform.Position();
        const glm::quat rotation = transform.Rotation();
        if (position != state.position || rotation != state.rotation) {
            Teleport(state, position, rotation);
        }
    }
}

// Lets queries share one sync per frame and fixed step. A transform moved later in the same frame
// is not seen until the next sync, unless something was marked dirty or SyncTransforms is called.
void PhysicsWorld::Impl::SyncIfStale() {
    if (dirty || syncedFrame != app.Time().frameCount || syncedFixedStep != app.Time().fixedStepCount) {
        Sync();
    }
}

// ---- the step

void PhysicsWorld::Impl::ApplyMoves() {
    // Runs after Sync, so a target given to MoveBody wins over the transform's pose.
    for (const auto& owned : objects) {
        ObjectState& state = *owned;
        state.movedThisStep = false;
        if (state.body) {
            state.velocityBeforeStep = ToGlm(state.body->getLinearVelocity());
        }
        if (!state.body || (!state.movePosition && !state.moveRotation)) {
            continue;
        }
        const btTransform& current = state.body->getWorldTransform();
        // Whatever MoveBody left out comes from the current pose, so a move without a rotation
        // keeps the heading.
        const btTransform target(state.moveRotation ? ToBt(*state.moveRotation) : current.getRotation(),
                                 state.movePosition ? ToBt(*state.movePosition) : current.getOrigin());
        state.movePosition.reset();
        state.moveRotation.reset();
        state.movedThisStep = true;
        // A kinematic body keeps its previous pose as the interpolation start, so the step sees it sweep.
        state.body->setWorldTransform(target);
        if (state.Dynamic()) {
            // A dynamic body has a velocity of its own, so here the interpolation pose jumps along
            // and no sweep is marked.
            state.body->setInterpolationWorldTransform(target);
        }
        PlaceFollowers(state, target);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (const auto& owned : objects) {
        ObjectState& state = *owned;
        if (!state.body || (!state.Dynamic() && !state.movedThisStep)) {
            continue;
        }
        const btTransform& pose = state.body->getWorldTransform();
        Transform& transform = state.object->GetTransform();
        transform.SetPosition(ToGlm(pose.getOrigin()));
        transform.SetRotation(ToGlm(pose.getRotation()));
        // Read back from the transform instead of copied from Bullet, because setting a world pose
        // and reading it again may round it. Recording the rounded value keeps the next Sync from
        // taking the difference for a move and teleporting the body.
        state.position = transform.Position();
        state.rotation = transform.Rotation();
        world.updateSingleAabb(state.body.get());
        PlaceFollowers(state, pose);
    }
}

// ---- contacts

ColliderState* PhysicsWorld::Impl::ColliderOf(const btCollisionObject& object, int childIndex) const {
    if (object.getUserIndex() == ColliderTag) {
        return static_cast<ColliderState*>(object.getUserPointer());
    }
    if (object.getUserIndex() == BodyTag) {
        const auto* state = static_cast<const ObjectState*>(object.getUserPointer());
        if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < state->children.size()) {
            return state->children[static_cast<std::size_t>(childIndex)];
        }
        // Without a usable child index a lone child is the only possible answer; with several the
        // collider is unknown, and callers skip the hit.
        return state->children.size() == 1 ? state->children.front() : nullptr;
    }
    return nullptr;
}

namespace {
struct NodeFacts {
    const ObjectState* owner = nullptr;
    bool trigger = false;
    bool solid = false;  // has anything that can be touched
};
NodeFacts FactsOf(const btCollisionObject& object) {
    if (object.getUserIndex() == ColliderTag) {
        const auto* c = static_cast<const ColliderState*>(object.getUserPointer());
        return {c->owner, c->trigger, true};
    }
    if (object.getUserIndex() == BodyTag) {
        const auto* state = static_cast<const ObjectState*>(object.getUserPointer());
        return {state, false, !state->children.empty()};
    }
    return {};
}
}  // namespace

// Decides whether two Bullet objects may touch, by their owners' layers as last built. An object's
// body and its own triggers never meet. A dynamic solid meets a static one; two kinematic solids
// do not. A trigger needs a body on at least one side, and a kinematic one is enough.
bool PhysicsWorld::Impl::ShouldPair(const btCollisionObject& a, const btCollisionObject& b) const {
    const NodeFacts fa = FactsOf(a);
    const NodeFacts fb = FactsOf(b);
    if (!fa.owner || !fb.owner || fa.owner == fb.owner || !fa.solid || !fb.solid) {
        return false;
    }
    if (!LayersCollide(fa.owner->layer, fb.owner->layer)) {
        return false;
    }
    // Something must move: static geometry never meets static geometry, triggers included.
    if (!fa.owner->body && !fb.owner->body) {
        return false;
    }
    // Solid against solid needs a dynamic body; kinematic bodies pass through static ones.
    return fa.trigger || fb.trigger || fa.owner->Dynamic() || fb.owner->Dynamic();
}

bool PhysicsWorld::Impl::PassesQuery(const btCollisionObject& object, LayerMask mask,
                                     TriggerInteraction triggers) const {
    const NodeFacts facts = FactsOf(object);
    if (!facts.owner || !facts.solid || (LayerBit(facts.owner->layer) & mask) == 0) {
        return false;
    }
    return !facts.trigger || triggers == TriggerInteraction::Collide;
}

std::vector<Touch> PhysicsWorld::Impl::GatherTouches() const {
    // Colliders are looked up for each point, since a compound's points may belong to different
    // children.
    std::vector<Touch> touches;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderState* c0 = ColliderOf(*m->getBody0(), pt.m_index0);
            ColliderState* c1 = ColliderOf(*m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) {
                continue;
            }
            const bool zeroFirst = c0->id < c1->id;
            // Bullet's normal points from body 1 to body 0.
            const glm::vec3 normal = ToGlm(pt.m_normalWorldOnB) * (zeroFirst ? 1.0f : -1.0f);
            const ContactPoint contact{
                (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f, normal,
                pt.getDistance()};
            // The lower id becomes first, and the normal has been turned to point towards it. With
            // ids 7 and 3 for bodies 0 and 1, the key is (3, 7), first is body 1's collider and
            // the normal is negated.
            Touch touch{zeroFirst ? PairKey{c0->id, c1->id} : PairKey{c1->id, c0->id},
                        zeroFirst ? c0 : c1,
                        zeroFirst ? c1 : c0,
                        pt.getDistance(),
                        {contact},
                        c0->trigger || c1->trigger};
            touches.push_back(std::move(touch));
        }
    }
    std::stable_sort(touches.begin(), touches.end(),
                     [](const Touch& x, const Touch& y) { return x.key < y.key; });
    std::vector<Touch> merged;
    // Equal keys are neighbours after the sort, so comparing with the last entry is enough. Points
    // keyed (3, 7), (3, 7), (4, 5) become two touches, the first with two contacts and the smaller
    // separation.
    for (Touch& t : touches) {
        if (!merged.empty() && merged.back().key == t.key) {
            merged.back().separation = std::min(merged.back().separation, t.separation);
            merged.back().contacts.push_back(t.contacts.front());
        } else {
            merged.push_back(std::move(t));
        }
    }
    return merged;
}

namespace {
// Needs a set sorted by key. The pointer holds only until the set is changed.
const Pair* FindPair(const std::vector<Pair>& set, const PairKey& key) {
    const auto it = std::lower_bound(set.begin(), set.end(), key,
                                     [](const Pair& p, const PairKey& k) { return p.key < k; });
    return it != set.end() && it->key == key ? &*it : nullptr;
}

// The pairs touching after this step: new ones need real overlap, known ones may drift a little apart.
std::vector<Pair> NextPairs(const std::vector<Touch>& touches, const std::vector<Pair>& previous,
                            bool trigger) {
    std::vector<Pair> next;
    for (const Touch& t : touches) {
        if (t.trigger != trigger) {
            continue;
        }
        // The looser limit for known pairs stops a resting contact from flickering between exit
        // and enter. At a separation of 0.005 a known pair stays and a new one is not accepted; at
        // 0.02 both are out. The announced flag is carried over, so an enter is not repeated.
        const Pair* known = FindPair(previous, t.key);
        if (t.separation <= 0.0f || (known && t.separation <= KeepTouchingGap)) {
            next.push_back({t.key, t.first->collider, t.second->collider, known && known->announced,
                            t.first->collider->Object().LifeToken(),
                            t.second->collider->Object().LifeToken()});
        }
    }
    return next;
}
}  // namespace

// Looks the pair up again because a callback may have removed it through RemoveCollider. With
// announce set it is marked before the enter goes out, so a trigger pair broken up inside that
// very callback still gets its exit.
bool PhysicsWorld::Impl::IsPairCurrent(const std::vector<Pair>& set, const PairKey& key, bool announce) {
    auto* pair = const_cast<Pair*>(FindPair(set, key));
    if (!pair) {
        return false;
    }
    pair->announced = pair->announced || announce;
    return true;
}

// Compares this step's overlaps with the last step's. The new list is stored before the first
// callback, so a collider removed inside one is taken out of the list that the next step compares
// with. Exits go out before enters, and only for pairs whose enter was delivered.
void PhysicsWorld::Impl::UpdateTriggers(const std::vector<Touch>& touches) {
    std::vector<Pair> next = NextPairs(touches, triggerPairs, true);
    std::vector<Pair> exits;
    for (const Pair& p : triggerPairs) {
        if (!FindPair(next, p.key) && p.announced) {
            exits.push_back(p);
        }
    }
    // Keys are kept instead of pointers, because callbacks may erase entries of triggerPairs and
    // shift the others.
    std::vector<PairKey> enters;
    for (const Pair& p : next) {
        if (!p.announced) {
            enters.push_back(p.key);
        }
    }
    triggerPairs = std::move(next);
    for (const Pair& p : exits) {
        if (!p.firstLife.expired() && !p.secondLife.expired()) {
            DeliverTrigger(p.first, p.second, false);
        }
    }
    for (const PairKey& key : enters) {
        // A callback may have disabled one of the two since.
        const Pair* p = FindPair(triggerPairs, key);
        if (p && IsPairCurrent(triggerPairs, key, true)) {
            DeliverTrigger(p->first, p->second, true);
        }
    }
}

// A solid pair is reported once, when it enters the list; its end has no callback. The comparison
// needs the old list, so enters are collected before collisionPairs is replaced.
void PhysicsWorld::Impl::UpdateCollisions(const std::vector<Touch>& touches) {
    std::vector<Pair> next = NextPairs(touches, collisionPairs, false);
    std::vector<const Touch*> enters;
    for (const Touch& t : touches) {
        if (!t.trigger && FindPair(next, t.key) && !FindPair(collisionPairs, t.key)) {
            enters.push_back(&t);
        }
    }
    collisionPairs = std::move(next);
    for (const Touch* t : enters) {
        if (IsPairCurrent(collisionPairs, t->key, true)) {
            DeliverCollision(*t);
        }
    }
}

// Forgets the pairs that involve this collider. Trigger pairs whose enter was delivered are handed
// back so that RemoveCollider can send their exits; the rest vanish silently, as no exit is due
// for them.
void PhysicsWorld::Impl::DropPairsOf(std::uint64_t id, std::vector<Pair>& removedTriggers) {
    for (const Pair& p : triggerPairs) {
        if ((p.key.a == id || p.key.b == id) && p.announced) {
            removedTriggers.push_back(p);
        }
    }
    const auto involves = [id](const Pair& p) { return p.key.a == id || p.key.b == id; };
    std::erase_if(triggerPairs, involves);
    std::erase_if(collisionPairs, involves);
}

void PhysicsWorld::Impl::DeliverTrigger(Collider* first, Collider* second, bool enter) {
    GameObject& a = first->Object();
    GameObject& b = second->Object();
    const auto lifeA = a.LifeToken();
    const auto lifeB = b.LifeToken();
    ForEachComponent(a, lifeB,
                     [&](Component& c) { enter ? c.OnTriggerEnter(*second) : c.OnTriggerExit(*second); });
    ForEachComponent(b, lifeA,
                     [&](Component& c) { enter ? c.OnTriggerEnter(*first) : c.OnTriggerExit(*first); });
}

// Builds one side's view of a contact. The normals are stored as seen from the first collider, so
// the second passes -1 to flip them. An object without a body counts as standing still: a ball
// falling at (0, -5, 0) onto a static floor gets (0, -5, 0), and the floor gets (0, 5, 0).
Collision PhysicsWorld::Impl::CollisionFor(const ColliderState& self, const ColliderState& other,
                                           const std::vector<ContactPoint>& contacts,
                                           float normalSign) const {
    Collision collision;
    collision.collider = other.collider;
    collision.rigidbody = other.owner->rigidbody;
    const auto velocity = [](const ObjectState& s) {
        return s.body ? s.velocityBeforeStep : glm::vec3(0.0f);
    };
    collision.relativeVelocity = velocity(*self.owner) - velocity(*other.owner);
    for (ContactPoint c : contacts) {
        c.normal *= normalSign;
        collision.contacts.push_back(c);
    }
    return collision;
}

void PhysicsWorld::Impl::DeliverCollision(const Touch& touch) {
    // Both sides are built before any callback can change the world.
    const Collision forFirst = CollisionFor(*touch.first, *touch.second, touch.contacts, 1.0f);
    const Collision forSecond = CollisionFor(*touch.second, *touch.first, touch.contacts, -1.0f);
    GameObject& a = touch.first->collider->Object();
    GameObject& b = touch.second->collider->Object();
    const auto lifeA = a.LifeToken();
    const auto lifeB = b.LifeToken();
    ForEachComponent(a, lifeB, [&](Component& c) { c.OnCollisionEnter(forFirst); });
    ForEachComponent(b, lifeA, [&](Component& c) { c.OnCollisionEnter(forSecond); });
}

// ---- the world's operations

PhysicsWorld::PhysicsWorld(Application& app) : _impl(std::make_unique<Impl>(app)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Application& app) {
    return app.OwnedFrameSystem<PhysicsWorld>([&] { return std::make_unique<PhysicsWorld>(app); });
}

glm::vec3 PhysicsWorld::Gravity() const {
    return ToGlm(_impl->world.getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    _impl->world.setGravity(ToBt(gravity));
}

// Writes both halves of the matrix, so the order of the two layers does not matter. They must lie
// in 0..31, as they index the matrix without clamping.
void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    assert(layerA >= 0 && layerA < LayerCount && layerB >= 0 && layerB < LayerCount);
    auto& matrix = _impl->matrix;
    const auto a = static_cast<std::size_t>(layerA);
    const auto b = static_cast<std::size_t>(layerB);
    if (collide) {
        matrix[a] |= LayerBit(layerB);
        matrix[b] |= LayerBit(layerA);
    } else {
        matrix[a] &= ~LayerBit(layerB);
        matrix[b] &= ~LayerBit(layerA);
    }
    // Bullet filters pairs when they form; rebuilding lets the new rule see every pair again.
    for (const auto& state : _impl->objects) {
        // Collider ids outlast the rebuild, so trigger pairs that the new rule still allows do not
        // enter a second time.
        _impl->MarkDirty(*state);
    }
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    return _impl->LayersCollide(layerA, layerB);
}

// Syncs whatever the frame, for code that has moved a transform and wants a query in the same
// frame to see it.
void PhysicsWorld::SyncTransforms() {
    _impl->Sync();
}

// Scene poses go in, the step runs, and the results go out. WriteBack comes before the callbacks,
// so these find the transforms where the step left them.
void PhysicsWorld::FixedStep(Application&, float dt) {
    _impl->Sync();
    _impl->ApplyMoves();
    // With 0 substeps Bullet advances once by the whole dt, neither splitting nor carrying over
    // time.
    _impl->world.stepSimulation(dt, 0, dt);
    _impl->WriteBack();
    const std::vector<Touch> touches = _impl->GatherTouches();
    _impl->UpdateTriggers(touches);
    _impl->UpdateCollisions(touches);
}

// Ids only grow and a collider gets a new one each time it is enabled, so pairs from before cannot
// be mistaken for new ones. Its Bullet object is made at the next sync.
void PhysicsWorld::AddCollider(Collider& collider) {
    auto state = std::make_unique<ColliderState>();
    state->collider = &collider;
    state->id = _impl->nextColliderId++;
    state->owner = &_impl->StateFor(collider.Object());
    state->owner->colliders.push_back(state.get());
    _impl->MarkDirty(*state->owner);
    _impl->colliders[&collider] = std::move(state);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    const auto it = _impl->colliders.find(&collider);
    if (it == _impl->colliders.end()) {
        return;
    }
    // Held until the end, because the owner's list still points to the state after its map entry
    // is gone.
    std::unique_ptr<ColliderState> state = std::move(it->second);
    _impl->colliders.erase(it);
    ObjectState& owner = *state->owner;
    // Out of Bullet at once, so no query or step sees it any more.
    _impl->Teardown(owner);
    // Only after Teardown, which goes through this list: a state erased earlier would be freed
    // with its standalone object still in Bullet's world.
    std::erase(owner.colliders, state.get());
    _impl->MarkDirty(owner);
    std::vector<Pair> exits;
    _impl->DropPairsOf(state->id, exits);
    _impl->DropIfEmpty(owner);
    // The exits come last, when the lists are up to date, because a callback may enable or disable
    // other colliders. owner must not be used here: DropIfEmpty may have freed it.
    for (const Pair& p : exits) {
        if (!p.firstLife.expired() && !p.secondLife.expired()) {
            _impl->DeliverTrigger(p.first, p.second, false);
        }
    }
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    if (const auto it = _impl->colliders.find(&collider); it != _impl->colliders.end()) {
        _impl->MarkDirty(*it->second->owner);
    }
}

// A second Rigidbody on an object is logged and left out of byBody, so later calls made for it
// find nothing and have no effect.
void PhysicsWorld::AddBody(Rigidbody& body) {
    ObjectState& state = _impl->StateFor(body.Object());
    if (state.rigidbody) {
        body.Object().App().GetLog().Error("Object " + body.Object().Name() +
                                           " has more than one Rigidbody.");
        return;
    }
    state.rigidbody = &body;
    _impl->byBody[&body] = &state;
    _impl->MarkDirty(state);
}

// Teardown comes first, while rigidbody is still set, so the last velocities of a dynamic body
// reach the component. Colliders that remain turn static at the next sync. DropIfEmpty comes last
// because it may free the state.
void PhysicsWorld::RemoveBody(Rigidbody& body) {
    const auto it = _impl->byBody.find(&body);
    if (it == _impl->byBody.end()) {
        return;
    }
    ObjectState& state = *it->second;
    _impl->byBody.erase(it);
    _impl->Teardown(state);
    state.rigidbody = nullptr;
    state.movePosition.reset();
    state.moveRotation.reset();
    _impl->MarkDirty(state);
    _impl->DropIfEmpty(state);
}

// Mass, damping, gravity use and frozen axes are read in BuildBody, so a change means a new body.
// Until the next sync there is none, which BodyVelocity, SetBodyVelocity and BodyPose report to
// their callers.
void PhysicsWorld::BodyChanged(Rigidbody& body) {
    if (const auto it = _impl->byBody.find(&body); it != _impl->byBody.end()) {
        _impl->Teardown(*it->second);
        _impl->MarkDirty(*it->second);
    }
}

std::optional<glm::vec3> PhysicsWorld::BodyVelocity(const Rigidbody& body, bool angular) const {
    const auto it = _impl->byBody.find(&body);
    if (it == _impl->byBody.end() || !it->second->body) {
        return std::nullopt;
    }
    const btRigidBody& b = *it->second->body;
    return ToGlm(angular ? b.getAngularVelocity() : b.getLinearVelocity());
}

// True means that a Bullet body exists, even a kinematic one, whose velocity is left alone because
// Bullet derives it from the moves. False means there is none; BuildBody starts a dynamic body
// from _velocity and _angularVelocity.
bool PhysicsWorld::SetBodyVelocity(const Rigidbody& body, const glm::vec3& velocity, bool angular) {
    const auto it = _impl->byBody.find(&body);
    if (it == _impl->byBody.end() || !it->second->body) {
        return false;
    }
    if (!body.IsKinematic()) {
        angular ? it->second->body->setAngularVelocity(ToBt(velocity))
                : it->second->body->setLinearVelocity(ToBt(velocity));
    }
    return true;
}

void PhysicsWorld::AddBodyForce(const Rigidbody& body, const glm::vec3& force, ForceMode mode) {
    const auto it = _impl->byBody.find(&body);
    if (it == _impl->byBody.end() || !it->second->body || body.IsKinematic()) {
        return;
    }
    btRigidBody& b = *it->second->body;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again, so it cancels out: 3 m/s² on a mass of 2 becomes a
            // force of 6.
            b.applyCentralForce(f * body.Mass());
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // The force and impulse calls apply the linear factor by themselves; setting a
            // velocity does not, so frozen axes are masked here.
            b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor());
            break;
    }
}

std::optional<std::pair<glm::vec3, glm::quat>> PhysicsWorld::BodyPose(const Rigidbody& body) const {
    const auto it = _impl->byBody.find(&body);
    if (it == _impl->byBody.end() || !it->second->body) {
        return std::nullopt;
    }
    const btTransform& pose = it->second->body->getWorldTransform();
    return std::pair{ToGlm(pose.getOrigin()), ToGlm(pose.getRotation())};
}

// Stores the target and moves nothing yet; ApplyMoves uses it in the next step. A later call
// replaces an earlier one, but position and rotation are kept apart, so a call with one leaves the
// other pending. Registration is enough: the Bullet body need not be built yet.
void PhysicsWorld::MoveBody(const Rigidbody& body, std::optional<glm::vec3> position,
                            std::optional<glm::quat> rotation) {
    const auto it = _impl->byBody.find(&body);
    if (it == _impl->byBody.end()) {
        return;
    }
    if (position) {
        it->second->movePosition = position;
    }
    if (rotation) {
        it->second->moveRotation = glm::normalize(*rotation);
    }
}

// ---- queries

namespace {

bool OwnedBy(const btCollisionObject& object, const GameObject* ignore) {
    const NodeFacts facts = FactsOf(object);
    return ignore != nullptr && facts.owner != nullptr && facts.owner->object == ignore;
}

struct RayCallback final : btCollisionWorld::RayResultCallback {
    struct Raw {
        const btCollisionObject* object;
        int child;
        float fraction;
        btVector3 normal;
    };

    RayCallback(const PhysicsWorld::Impl& world, LayerMask mask, TriggerInteraction triggers, bool all,
                const GameObject* ignore)
        : _world(world), _mask(mask), _triggers(triggers), _all(all), _ignore(ignore) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return _world.PassesQuery(object, _mask, _triggers) && !OwnedBy(object, _ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // For a compound, Bullet puts the child index into m_triangleIndex; without shape info, -1
        // lets ColliderOf fall back to a lone child.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const Raw raw{r.m_collisionObject, child, static_cast<float>(r.m_hitFraction), normal};
        m_collisionObject = r.m_collisionObject;
        if (_all) {
            // Returning the fraction unchanged keeps Bullet from cutting the ray short, so hits
            // further on are reported too.
            hits.push_back(raw);
            return m_closestHitFraction;
        }
        hits.assign(1, raw);
        // Shortens the ray to this hit. Bullet then reports only nearer ones, so the entry left at
        // the end is the nearest.
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    std::vector<Raw> hits;

private:
    const PhysicsWorld::Impl& _world;
    LayerMask _mask;
    TriggerInteraction _triggers;
    bool _all;
    const GameObject* _ignore;
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const PhysicsWorld::Impl& world, const btCollisionObject& probe, LayerMask mask,
                    TriggerInteraction triggers)
        : _world(world), _probe(probe), _mask(mask), _triggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return _world.PassesQuery(*static_cast<const btCollisionObject*>(proxy->m_clientObject), _mask,
                                  _triggers);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        // Bullet may pass the probe as either side, so the other one is found by comparison.
        const bool probeIsA = a->getCollisionObject() == &_probe;
        found.emplace_back(probeIsA ? b->getCollisionObject() : a->getCollisionObject(),
                           probeIsA ? indexB : indexA);
        return 0;
    }

    std::vector<std::pair<const btCollisionObject*, int>> found;

private:
    const PhysicsWorld::Impl& _world;
    const btCollisionObject& _probe;
    LayerMask _mask;
    TriggerInteraction _triggers;
};

}  // namespace

namespace {
std::vector<RaycastHit> CastRay(PhysicsWorld::Impl& impl, const glm::vec3& origin, const glm::vec3& direction,
                                float maxDistance, LayerMask mask, TriggerInteraction triggers, bool all,
                                const GameObject* ignore) {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!(length > 1e-6f) || !(maxDistance > 0)) {
        return {};
    }
    impl.SyncIfStale();
    const float reach = std::min(maxDistance, MaxRayLength);
    const glm::vec3 unit = direction / length;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * reach);
    RayCallback callback(impl, mask, triggers, all, ignore);
    impl.world.rayTest(from, to, callback);
    std::vector<RaycastHit> hits;
    for (const RayCallback::Raw& raw : callback.hits) {
        ColliderState* c = impl.ColliderOf(*raw.object, raw.child);
        if (!c) {
            continue;
        }
        RaycastHit hit;
        // Bullet gives a hit as a fraction of the ray: with a reach of 20, a fraction of 0.25 lies
        // 5 metres out.
        hit.distance = raw.fraction * reach;
        hit.point = origin + unit * hit.distance;
        hit.normal = raw.normal.length2() > 0 ? ToGlm(raw.normal.normalized()) : -unit;
        hit.collider = c->collider;
        hit.rigidbody = c->owner->rigidbody;
        hits.push_back(hit);
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, LayerMask layerMask,
                                                TriggerInteraction triggers, const GameObject* ignore) {
    auto hits = CastRay(*_impl, origin, direction, maxDistance, layerMask, triggers, false, ignore);
    if (hits.empty()) {
        return std::nullopt;
    }
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, LayerMask layerMask,
                                                 TriggerInteraction triggers) {
    return CastRay(*_impl, origin, direction, maxDistance, layerMask, triggers, true, nullptr);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask layerMask,
                                                   TriggerInteraction triggers) {
    if (!(radius > 0)) {
        return {};
    }
    _impl->SyncIfStale();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback callback(*_impl, probe, layerMask, triggers);
    _impl->world.contactTest(&probe, callback);
    std::vector<ColliderState*> states;
    for (const auto& [object, child] : callback.found) {
        if (ColliderState* c = _impl->ColliderOf(*object, child)) {
            states.push_back(c);
        }
    }
    // Sorting by id puts repeats of a collider with several contacts next to each other, as
    // std::unique needs, and returns the colliders in the order they were enabled.
    std::sort(states.begin(), states.end(), [](auto* a, auto* b) { return a->id < b->id; });
    states.erase(std::unique(states.begin(), states.end()), states.end());
    std::vector<Collider*> found;
    for (ColliderState* c : states) {
        found.push_back(c->collider);
    }
    return found;
}

namespace {

// Capsules of a mover: Bullet's upright capsule takes the straight part between the caps.
btCapsuleShape UprightCapsule(float radius, float height) {
    // Radius 0.5 and height 2 leave a straight part of 1. A height below twice the radius gives a
    // ball of that radius.
    const float r = std::max(radius, MinExtent);
    return btCapsuleShape(r, std::max(height - 2.0f * r, 0.0f));
}

struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const PhysicsWorld::Impl& world, const btVector3& from, const btVector3& to, LayerMask mask,
                  const GameObject* ignore)
        : ClosestConvexResultCallback(from, to), _world(world), _mask(mask), _ignore(ignore) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return _world.PassesQuery(object, _mask, TriggerInteraction::Ignore) && !OwnedBy(object, _ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A mover that touches a surface must be able to leave it or slide along it. Returning the
        // fraction unchanged drops the hit and lets the sweep go on, so a level floor does not
        // stop the horizontal part of CharacterController::Move.
        if (normal.dot(m_convexToWorld - m_convexFromWorld) >= 0) {
            return m_closestHitFraction;  // moving away from it or along it
        }
        // Stored together with the hit the base class keeps, so child and m_hitCollisionObject
        // describe the same one.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    int child = -1;

private:
    const PhysicsWorld::Impl& _world;
    LayerMask _mask;
    const GameObject* _ignore;
};

// Adds up how far a probe has to move to come out of the solids it overlaps; contacts that are
// merely close add nothing.
struct PushOutCallback final : btCollisionWorld::ContactResultCallback {
    PushOutCallback(const PhysicsWorld::Impl& world, const btCollisionObject& probe, LayerMask mask,
                    const GameObject* ignore)
        : _world(world), _probe(probe), _mask(mask), _ignore(ignore) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return _world.PassesQuery(object, _mask, TriggerInteraction::Ignore) && !OwnedBy(object, _ignore);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() < 0) {
            // The normal points from b to a; the probe goes out along it when it is a.
            const float sign = a->getCollisionObject() == &_probe ? 1.0f : -1.0f;
            // The distance is negative here, so its negation is the depth: 0.02 into a level floor
            // adds (0, 0.02, 0). Contacts add up, so a corner pushes away from both of its walls.
            push += ToGlm(point.m_normalWorldOnB) * (sign * -point.getDistance());
        }
        return 0;
    }

    glm::vec3 push{0.0f};

private:
    const PhysicsWorld::Impl& _world;
    const btCollisionObject& _probe;
    LayerMask _mask;
    const GameObject* _ignore;
};

}  // namespace

// Sweeps an upright capsule along motion and reports the first solid surface in its way. The hit's
// distance is how far the centre travels before touching, not how far away the point is.
std::optional<RaycastHit> PhysicsWorld::CapsuleCast(const glm::vec3& from, float radius, float height,
                                                    const glm::vec3& motion, LayerMask layerMask,
                                                    const GameObject* ignore) {
    const float length = glm::length(motion);
    if (!(length > 1e-6f)) {
        return std::nullopt;
    }
    _impl->SyncIfStale();
    const btCapsuleShape capsule = UprightCapsule(radius, height);
    const btVector3 start = ToBt(from);
    const btVector3 end = ToBt(from + motion);
    SweepCallback callback(*_impl, start, end, layerMask, ignore);
    _impl->world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), start),
                                 btTransform(btQuaternion::getIdentity(), end), callback);
    if (!callback.hasHit()) {
        return std::nullopt;
    }
    ColliderState* c = _impl->ColliderOf(*callback.m_hitCollisionObject, callback.child);
    if (!c) {
        return std::nullopt;
    }
    RaycastHit hit;
    hit.distance = callback.m_closestHitFraction * length;
    hit.point = ToGlm(callback.m_hitPointWorld);
    hit.normal = callback.m_hitNormalWorld.length2() > 0 ? ToGlm(callback.m_hitNormalWorld.normalized())
                                                         : -motion / length;
    hit.collider = c->collider;
    hit.rigidbody = c->owner->rigidbody;
    return hit;
}

// Returns an offset for the caller to add to the centre, zero when nothing overlaps. It is a
// single pass: the pushed position is not tested again.
glm::vec3 PhysicsWorld::CapsuleDepenetration(const glm::vec3& centre, float radius, float height,
                                             LayerMask layerMask, const GameObject* ignore) {
    _impl->SyncIfStale();
    btCapsuleShape capsule = UprightCapsule(radius, height);
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    PushOutCallback callback(*_impl, probe, layerMask, ignore);
    _impl->world.contactTest(&probe, callback);
    return callback.push;
}

}  // namespace engine
