/*
 * Drives a component's lifecycle through flags that keep Awake and Start to one run and OnEnable
 * and OnDisable in alternation. Routines, delayed calls and frame phases are handed on to the
 * application, reached through the owning object, so _object must be set before these methods are
 * used.
 */
#include "engine/scene/Component.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/GameObject.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _object->GetTransform();
}

Application& Component::App() const {
    return _object->App();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _object->ActiveInHierarchy();
}

bool Component::IsDestroyed() const {
    return _object->IsDestroyed();
}

void Component::Configure(const nlohmann::json&) {}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    // Queued even when the object is inactive, because the return below would otherwise skip it.
    if (enabled) {
        App().AwaitStart(*this);
    }
    if (!_object->ActiveInHierarchy() || _object->_building) {
        return;
    }
    if (enabled) {
        // Awake comes first for a component that was disabled until now; on later enables RunAwake
        // does nothing.
        RunAwake();
        RunEnable();
    } else {
        RunDisable();
    }
}

void Component::Update(float) {
    App().LeavePhase(*this, FramePhase::Update);
}

void Component::FixedUpdate(float) {
    App().LeavePhase(*this, FramePhase::FixedUpdate);
}

void Component::LateUpdate(float) {
    App().LeavePhase(*this, FramePhase::LateUpdate);
}

void Component::RunAwake() {
    if (!_awoken) {
        // Set before the call, so an Awake that disables and re-enables its own component does not
        // run a second time.
        _awoken = true;
        Awake();
    }
}

void Component::RunEnable() {
    if (!_enabledCalled) {
        _enabledCalled = true;
        OnEnable();
    }
}

void Component::RunDisable() {
    // OnDisable runs only to match an earlier OnEnable, so a component that was never enabled on
    // an active object gets none.
    if (_enabledCalled) {
        _enabledCalled = false;
        OnDisable();
    }
}

void Component::RunStart() {
    if (!_started) {
        _started = true;
        Start();
    }
}

// Refusal is logged and returns 0 instead of throwing, so callers that keep the id must expect 0.
RoutineId Component::StartRoutine(Routine routine) {
    if (!IsActiveAndEnabled()) {
        App().GetLog().Error("Routine couldn't be started because the object " + _object->Name() +
                             " is inactive.");
        return 0;
    }
    return App().Routines().Start(*this, std::move(routine), App().Time().time, App().Time().frameCount);
}

void Component::StopRoutine(RoutineId id) {
    App().Routines().Stop(id);
}

void Component::StopAllRoutines() {
    App().Routines().StopAll(*this);
}

void Component::RegisterInvokable(const std::string& name, std::function<void()> call) {
    _invokables[name] = std::move(call);
}

// The scheduler takes an absolute due time: at time 10 a delay of 2 passes 12. The trailing 0 is
// the repeat interval.
void Component::Invoke(const std::string& name, float delaySeconds) {
    App().Routines().Invoke(*this, name, App().Time().time + delaySeconds, 0.0f);
}

void Component::InvokeRepeating(const std::string& name, float delaySeconds, float repeatSeconds) {
    App().Routines().Invoke(*this, name, App().Time().time + delaySeconds, repeatSeconds);
}

void Component::CancelInvoke(const std::string& name) {
    App().Routines().CancelInvoke(*this, name);
}

void Component::CancelInvoke() {
    App().Routines().CancelAllInvokes(*this);
}

bool Component::IsInvoking(const std::string& name) const {
    return App().Routines().IsInvoking(*this, name);
}

void Component::CallInvokable(const std::string& name) {
    const auto it = _invokables.find(name);
    // The name is looked up when the call is made, not when it is scheduled, so a misspelt one
    // shows up only here, as a log entry.
    if (it == _invokables.end()) {
        App().GetLog().Error("Trying to Invoke method: " + _object->Name() + "." + name +
                             " couldn't be called.");
        return;
    }
    it->second();
}

}  // namespace engine
