#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>

#include "engine/time/Routine.h"

namespace engine {

class Application;
class GameObject;
class Transform;
class Collider;
struct Collision;

// Base of every behaviour on a scene object. The engine calls the lifecycle in this order:
// Configure (template properties) → Awake (first time the object is active) → OnEnable → Start
// (before the first Update) → Update / FixedUpdate / LateUpdate each frame → OnDisable → OnDestroy.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& Object() const { return *_object; }
    Transform& GetTransform() const;
    Application& App() const;

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsStarted() const { return _started; }
    bool IsDestroyed() const;

    // Reads authored properties from a template, declared once with ReadProperties (Property.h):
    // the builder names each refused key with its value and keeps that property's default.
    virtual void Configure(const nlohmann::json& properties);

    // Timed routines run on the frame loop and stop when the object is deactivated or destroyed;
    // disabling the component alone leaves them running.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Delayed calls by name; the name must have been registered with RegisterInvokable.
    void Invoke(const std::string& name, float delaySeconds);
    void InvokeRepeating(const std::string& name, float delaySeconds, float repeatSeconds);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    void CallInvokable(const std::string& name);

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    void RegisterInvokable(const std::string& name, std::function<void()> call);

private:
    friend class GameObject;
    friend class Application;
    friend class PhysicsWorld;
    friend class ObjectBuilder;

    // The frame phases, overridden in any section. These defaults take the component off their
    // phase's list at the first call, so frames call only the components that override them; they
    // are private so that no override calls them and leaves the list with it.
    virtual void Update(float dt);
    virtual void FixedUpdate(float dt);
    virtual void LateUpdate(float dt);

    void RunAwake();
    void RunEnable();
    void RunDisable();
    void RunStart();

    GameObject* _object = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;       // OnEnable ran and OnDisable has not yet
    std::uint64_t _creationIndex = 0;  // the application's count of components when this one was added
    std::unordered_map<std::string, std::function<void()>> _invokables;
};

}  // namespace engine
