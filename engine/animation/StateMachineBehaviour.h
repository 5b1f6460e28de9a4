#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Animator;
class Application;

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  // seconds in the state over the clip length; a loop keeps counting past 1
    float length = 0;          // seconds of the clip
    bool loop = false;
};

// Code attached to one state of a controller, named in the state's "behaviours". Every animator that
// uses the controller gets its own instances. Called from the animator's step, on the frame thread.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
};

// The behaviour types that controllers may name, per application.
class StateMachineBehaviourTypes {
public:
    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

    static StateMachineBehaviourTypes& Of(Application& app);

    template <typename T>
    void Register(const std::string& typeName) {
        _factories[typeName] = [] { return std::make_unique<T>(); };
    }
    void Register(const std::string& typeName, Factory factory) { _factories[typeName] = std::move(factory); }
    std::unique_ptr<StateMachineBehaviour> Create(const std::string& typeName) const {
        const auto it = _factories.find(typeName);
        return it == _factories.end() ? nullptr : it->second();
    }

private:
    std::map<std::string, Factory> _factories;
};

}  // namespace engine
