#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorParameter.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace engine {

// Plays a controller's state machine: named parameters, states with clip lengths, transitions on
// conditions and exit times. It advances once per frame in LateUpdate, after every Update, so
// parameters set during a frame's updates act in that frame. At most one transition is taken per
// frame; taking it consumes the triggers its conditions name. Parameters are named by text or by
// AnimatorHash(text); an unknown name is reported once per animator and otherwise ignored.
class Animator : public Component {
public:
    // Replaces the state machine: parameters take the controller's defaults and the default state is
    // entered at the next step. Behaviours of unregistered type names are reported and left out.
    // Not from inside a state callback.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return _controller.get(); }

    void SetFloat(std::string_view name, float value) { SetFloat(AnimatorHash(name), value); }
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const { return GetFloat(AnimatorHash(name)); }
    float GetFloat(int id) const;
    void SetInteger(std::string_view name, int value) { SetInteger(AnimatorHash(name), value); }
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const { return GetInteger(AnimatorHash(name)); }
    int GetInteger(int id) const;
    void SetBool(std::string_view name, bool value) { SetBool(AnimatorHash(name), value); }
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const { return GetBool(AnimatorHash(name)); }
    bool GetBool(int id) const;
    void SetTrigger(std::string_view name) { SetTrigger(AnimatorHash(name)); }
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(AnimatorHash(name)); }
    void ResetTrigger(int id);
    bool IsTriggerSet(std::string_view name) const { return IsTriggerSet(AnimatorHash(name)); }
    bool IsTriggerSet(int id) const;

    // Every parameter with its value, in the controller's order.
    std::vector<AnimatorParameter> Parameters() const;
    // Applies the values of the parameters that exist here with the same type; others are skipped.
    // A trigger's value sets or resets it.
    void SetParameters(const std::vector<AnimatorParameter>& parameters);

    // The current state; empty name without a controller.
    AnimatorStateInfo CurrentState() const;
    bool IsInState(std::string_view name) const;
    // Switches to a state at once (exit and enter run), at a normalized time; false for an unknown name.
    bool Play(std::string_view stateName, float normalizedTime = 0);

    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }  // playback rate of every state, at least 0

    // Our clips carry no motion of their own, so the switch is kept for the game and the renderer.
    bool ApplyRootMotion() const { return _applyRootMotion; }
    void SetApplyRootMotion(bool apply) { _applyRootMotion = apply; }

    // The rig the character's clips are bound to. Changing it keeps the state machine where it is, so a
    // state in progress still ends and calls its exit.
    const std::string& Avatar() const { return _avatar; }
    void SetAvatar(std::string rigName) { _avatar = std::move(rigName); }

    Event<const std::string&>& StateEnteredEvent() { return _stateEntered; }
    Event<const std::string&>& StateExitedEvent() { return _stateExited; }

    // "controller": a resource name or an inline controller; "applyRootMotion", "avatar", "speed".
    void Configure(const nlohmann::json& properties) override;

    // One step of the state machine; the frame loop calls it from LateUpdate.
    void Advance(float dt);

protected:
    void LateUpdate(float dt) override { Advance(dt); }

private:
    struct Value {
        int hash;
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };

    Value* Find(int id, AnimatorParameterType type);
    const Value* Find(int id, AnimatorParameterType type) const;
    void ReportMissing(int id, AnimatorParameterType type) const;
    bool Holds(const AnimatorController::Condition& condition) const;
    const AnimatorController::Transition* ChooseTransition() const;
    void Enter(std::size_t state, float normalizedTime);
    void Exit();
    void Bind(std::shared_ptr<const AnimatorController> controller, bool strict);  // strict: throws
    void BindController(const nlohmann::json& controller);  // a library name or an inline controller
    void CreateBehaviours(bool strict);

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<Value> _values;  // by the controller's parameter index
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> _behaviours;  // by state index
    std::size_t _state = 0;
    float _stateTime = 0;   // seconds in the current state, scaled by speed
    bool _entered = false;  // the current state's enter has run
    float _speed = 1.0f;
    bool _applyRootMotion = false;
    std::string _avatar;
    int _callbackDepth = 0;              // inside enter or exit callbacks
    mutable std::vector<int> _reported;  // unknown ids already logged
    Event<const std::string&> _stateEntered;
    Event<const std::string&> _stateExited;
};

}  // namespace engine
