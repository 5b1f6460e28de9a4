/*
 * Runs a state machine over a shared, read-only controller: the component holds its own parameter
 * values, current state and time, while states and transitions stay in the controller. Bind fills
 * the values and the behaviours in the controller's order, so the controller's indices fit both
 * lists. Advance enters the default state on its first call; later calls move time on and take at
 * most one transition, through Exit and Enter, which notify behaviours and events. A callback may
 * itself call Play, so Advance looks at _entered again after Exit.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cassert>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/animation/AnimatorControllerLibrary.h"
#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"

namespace engine {

namespace {
const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "";
}
}  // namespace

// Not strict: a state behaviour that is not registered is logged and left out, whereas a
// controller bound through Configure throws for it.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    Bind(std::move(controller), false);
}

void Animator::Bind(std::shared_ptr<const AnimatorController> controller, bool strict) {
    // Binding clears the behaviour lists that Enter and Exit are walking through while the depth
    // is above zero.
    assert(_callbackDepth == 0 && "the controller cannot change inside its own state callbacks");
    _controller = std::move(controller);
    _values.clear();
    _reported.clear();
    // The default state is only noted here; with _entered false, the next Advance enters it and
    // runs its callbacks. The old controller's state gets no exit callback.
    _state = _controller ? _controller->defaultState : 0;
    _stateTime = 0;
    _entered = false;
    if (_controller) {
        for (const AnimatorParameter& p : _controller->parameters) {
            _values.push_back({AnimatorHash(p.name), p.type, p.floatValue, p.intValue, p.boolValue});
        }
    }
    CreateBehaviours(strict);
}

void Animator::CreateBehaviours(bool strict) {
    _behaviours.clear();
    if (!_controller) {
        return;
    }
    auto& types = StateMachineBehaviourTypes::Of(App());
    for (const auto& state : _controller->states) {
        // Every state gets a list, even an empty one, so that _behaviours can be indexed by state.
        // Unknown behaviours are skipped rather than stored as null, so the callback loops need no
        // check.
        auto& list = _behaviours.emplace_back();
        for (const std::string& typeName : state.behaviours) {
            if (auto behaviour = types.Create(typeName)) {
                list.push_back(std::move(behaviour));
            } else if (strict) {
                throw std::invalid_argument("unknown state behaviour " + typeName);
            } else {
                App().GetLog().Error(
                    Format("State behaviour {0} of state {1} is not registered.", typeName, state.name));
            }
        }
    }
}

Animator::Value* Animator::Find(int id, AnimatorParameterType type) {
    return const_cast<Value*>(std::as_const(*this).Find(id, type));
}

const Animator::Value* Animator::Find(int id, AnimatorParameterType type) const {
    for (const Value& v : _values) {
        if (v.hash == id) {
            // A parameter of the right name but another type counts as missing and is reported
            // below.
            if (v.type != type) {
                break;
            }
            return &v;
        }
    }
    ReportMissing(id, type);
    return nullptr;
}

void Animator::ReportMissing(int id, AnimatorParameterType type) const {
    // One report per id until the next Bind, so a call repeated every frame does not fill the log.
    if (std::find(_reported.begin(), _reported.end(), id) != _reported.end()) {
        return;
    }
    _reported.push_back(id);
    std::string name = std::to_string(id);
    if (_controller) {
        // The name can be looked up when the parameter exists with another type; otherwise the
        // message shows the bare number.
        if (const auto index = _controller->FindParameter(id)) {
            name = _controller->parameters[*index].name;
        }
    }
    App().GetLog().Error(
        Format("Animator of {0} has no {1} parameter {2}.", Object().Name(), TypeName(type), name));
}

void Animator::SetFloat(int id, float value) {
    if (Value* v = Find(id, AnimatorParameterType::Float)) {
        v->f = value;
    }
}

// A missing parameter reads as zero here and in GetInteger, and as false in the Bool and Trigger
// getters; setters ignore it.
float Animator::GetFloat(int id) const {
    const Value* v = Find(id, AnimatorParameterType::Float);
    return v ? v->f : 0.0f;
}

void Animator::SetInteger(int id, int value) {
    if (Value* v = Find(id, AnimatorParameterType::Int)) {
        v->i = value;
    }
}

int Animator::GetInteger(int id) const {
    const Value* v = Find(id, AnimatorParameterType::Int);
    return v ? v->i : 0;
}

void Animator::SetBool(int id, bool value) {
    if (Value* v = Find(id, AnimatorParameterType::Bool)) {
        v->b = value;
    }
}

bool Animator::GetBool(int id) const {
    const Value* v = Find(id, AnimatorParameterType::Bool);
    return v && v->b;
}

// A trigger stays set until a transition that has it as a condition is taken, or until
// ResetTrigger.
void Animator::SetTrigger(int id) {
    if (Value* v = Find(id, AnimatorParameterType::Trigger)) {
        v->b = true;
    }
}

void Animator::ResetTrigger(int id) {
    if (Value* v = Find(id, AnimatorParameterType::Trigger)) {
        v->b = false;
    }
}

bool Animator::IsTriggerSet(int id) const {
    const Value* v = Find(id, AnimatorParameterType::Trigger);
    return v && v->b;
}

std::vector<AnimatorParameter> Animator::Parameters() const {
    std::vector<AnimatorParameter> list;
    for (std::size_t i = 0; i < _values.size(); ++i) {
        const Value& v = _values[i];
        // _values keeps only hashes, so the name comes from the controller's entry at the same
        // index. Without a controller the list is empty and the loop never runs.
        list.push_back({_controller->parameters[i].name, v.type, v.f, v.i, v.b});
    }
    return list;
}

void Animator::SetParameters(const std::vector<AnimatorParameter>& parameters) {
    for (const AnimatorParameter& p : parameters) {
        const int hash = AnimatorHash(p.name);
        // Name and type must both match; anything else is passed over without a report, so a list
        // taken from another controller carries over just what the two share.
        const auto it = std::find_if(_values.begin(), _values.end(),
                                     [&](const Value& v) { return v.hash == hash && v.type == p.type; });
        if (it != _values.end()) {
            it->f = p.floatValue;
            it->i = p.intValue;
            it->b = p.boolValue;
        }
    }
}

AnimatorStateInfo Animator::CurrentState() const {
    if (!_controller) {
        return {};
    }
    const auto& s = _controller->states[_state];
    // The normalized time is not wrapped: 3 s in a state of length 2 s gives 1.5.
    return {s.name, _stateTime / s.length, s.length, s.loop};
}

bool Animator::IsInState(std::string_view name) const {
    return _controller && _controller->states[_state].name == name;
}

bool Animator::Play(std::string_view stateName, float normalizedTime) {
    const auto index = _controller ? _controller->FindState(stateName) : std::nullopt;
    if (!index) {
        return false;
    }
    // False when called from an exit callback, since Exit has already cleared the flag; the state
    // being left is then not exited twice. Playing the current state exits and re-enters it.
    if (_entered) {
        Exit();
    }
    Enter(*index, normalizedTime);
    return true;
}

bool Animator::Holds(const AnimatorController::Condition& c) const {
    using Mode = AnimatorController::ConditionMode;
    const Value& v = _values[c.parameter];
    const float number = v.type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
    switch (c.mode) {
        case Mode::If:
            return v.b;
        case Mode::IfNot:
            return !v.b;
        case Mode::Greater:
            return number > c.threshold;
        case Mode::Less:
            return number < c.threshold;
        case Mode::Equals:
            // Equality compares whole numbers, with the threshold cut to an int: 3.0 matches 3.
            return v.i == static_cast<int>(c.threshold);
        case Mode::NotEqual:
            return v.i != static_cast<int>(c.threshold);
    }
    return false;
}

const AnimatorController::Transition* Animator::ChooseTransition() const {
    const float normalized = _stateTime / _controller->states[_state].length;
    // The controller's order is the priority: the first transition that passes every test wins.
    // One without a from state applies in any state, but leads back into the current one only if
    // canTransitionToSelf allows it.
    for (const auto& t : _controller->transitions) {
        if (t.from && *t.from != _state) {
            continue;
        }
        if (!t.from && t.to == _state && !t.canTransitionToSelf) {
            continue;
        }
        // Exit time is a share of the state's length: 0.75 of a 2 s state holds the transition
        // back until 1.5 s.
        if (t.hasExitTime && normalized < t.exitTime) {
            continue;
        }
        // all_of is true for an empty list, so a transition without conditions is taken as soon as
        // its exit time, if it has one, is reached.
        if (std::all_of(t.conditions.begin(), t.conditions.end(), [&](const auto& c) { return Holds(c); })) {
            return &t;
        }
    }
    return nullptr;
}

void Animator::Enter(std::size_t state, float normalizedTime) {
    // State, time and flag are set before any callback, so callbacks already see the new state. A
    // normalized time of 0.5 in a 2 s state starts it at 1 s.
    _state = state;
    _stateTime = normalizedTime * _controller->states[state].length;
    _entered = true;
    const AnimatorStateInfo info = CurrentState();
    // A count rather than a flag, because a callback can call Play and so nest another Enter or
    // Exit.
    ++_callbackDepth;
    for (const auto& behaviour : _behaviours[state]) {
        behaviour->OnStateEnter(*this, info);
    }
    _stateEntered.Invoke(info.name);
    --_callbackDepth;
}

void Animator::Exit() {
    const AnimatorStateInfo info = CurrentState();
    // Kept in a local because a callback's Play changes _state while this loop still walks the old
    // state's list.
    const std::size_t state = _state;
    // Cleared before the callbacks, so that a Play among them enters its state directly and sets
    // the flag again, which is how Advance notices it.
    _entered = false;
    ++_callbackDepth;
    for (const auto& behaviour : _behaviours[state]) {
        behaviour->OnStateExit(*this, info);
    }
    _stateExited.Invoke(info.name);
    --_callbackDepth;
}

void Animator::Advance(float dt) {
    if (!_controller) {
        return;
    }
    // The first call only enters the state; its dt is not counted, so the state starts at exactly
    // 0.
    if (!_entered) {
        Enter(_state, 0);
        return;
    }
    // Both speeds multiply the step: dt 0.1 at animator speed 2 and state speed 0.5 adds 0.1 s.
    _stateTime += dt * _speed * _controller->states[_state].speed;
    const AnimatorController::Transition* t = ChooseTransition();
    if (!t) {
        return;
    }
    // Only the triggers of the transition taken are used up; others stay set for later. This comes
    // before Exit, so a trigger set by a callback is kept for the next Advance.
    for (const auto& c : t->conditions) {
        if (_values[c.parameter].type == AnimatorParameterType::Trigger) {
            _values[c.parameter].b = false;
        }
    }
    const std::size_t target = t->to;
    Exit();
    if (_entered) {
        return;  // an exit callback already played another state
    }
    // The new state starts at 0, and time past the old state's exit point is not carried over.
    Enter(target, 0);
}

void Animator::Configure(const nlohmann::json& p) {
    // The controller goes through a function instead of into a member because it may be given as a
    // name or as a whole definition.
    ReadProperties(p,
                   {Property::Applied("controller", [this](const nlohmann::json& c) { BindController(c); }),
                    {"applyRootMotion", _applyRootMotion},
                    {"avatar", _avatar},
                    {"speed", _speed, NonNegative}});
}

void Animator::BindController(const nlohmann::json& c) {
    // A string names a controller from the library; anything else is read as a definition written
    // in place, which this animator gets as an object of its own.
    if (c.is_string()) {
        auto controller = AnimatorControllerLibrary::Of(App()).Get(c.get<std::string>());
        if (!controller) {
            throw std::invalid_argument("animator controller " + c.get<std::string>() + " is not available");
        }
        Bind(std::move(controller), true);
    } else {
        Bind(std::make_shared<const AnimatorController>(AnimatorController::FromJson(c)), true);
    }
}

}  // namespace engine
