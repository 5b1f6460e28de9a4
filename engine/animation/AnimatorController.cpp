/*
 * Turns a JSON definition into a checked state machine, and finds states by name and parameters by
 * hash. FromJson reads parameters first, then states, then the default state and the transitions,
 * because conditions are stored as parameter indices and transitions as state indices, resolved
 * through the same two lookups. A reference that can't be resolved or a value out of range throws,
 * so a caller gets a complete controller or none.
 */
#include "engine/animation/AnimatorController.h"

#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace engine {

namespace {

using Controller = AnimatorController;

// The comparison is exact, case included: "float" is accepted and "Float" throws.
AnimatorParameterType ReadType(const std::string& name) {
    constexpr std::array<std::pair<const char*, AnimatorParameterType>, 4> types{{
        {"float", AnimatorParameterType::Float},
        {"int", AnimatorParameterType::Int},
        {"bool", AnimatorParameterType::Bool},
        {"trigger", AnimatorParameterType::Trigger},
    }};
    for (const auto& [text, type] : types) {
        if (name == text) {
            return type;
        }
    }
    throw std::invalid_argument("unknown parameter type " + name);
}

Controller::ConditionMode ReadMode(const std::string& name) {
    constexpr std::array<std::pair<const char*, Controller::ConditionMode>, 6> modes{{
        {"If", Controller::ConditionMode::If},
        {"IfNot", Controller::ConditionMode::IfNot},
        {"Greater", Controller::ConditionMode::Greater},
        {"Less", Controller::ConditionMode::Less},
        {"Equals", Controller::ConditionMode::Equals},
        {"NotEqual", Controller::ConditionMode::NotEqual},
    }};
    for (const auto& [text, mode] : modes) {
        if (name == text) {
            return mode;
        }
    }
    throw std::invalid_argument("unknown condition mode " + name);
}

// Keeps each parameter type to the modes that make sense for it. A float gets no equality mode, so
// "Equals" on a float "Speed" is refused while the same mode on an int passes.
bool ModeFits(Controller::ConditionMode mode, AnimatorParameterType type) {
    using Mode = Controller::ConditionMode;
    switch (type) {
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger:
            return mode == Mode::If || mode == Mode::IfNot;
        case AnimatorParameterType::Float:
            return mode == Mode::Greater || mode == Mode::Less;
        case AnimatorParameterType::Int:
            return mode != Mode::If && mode != Mode::IfNot;
    }
    // Reached only by a value outside the enumeration, since the switch covers all four types.
    return false;
}

AnimatorParameter ReadParameter(const nlohmann::json& j) {
    AnimatorParameter p;
    p.name = j.at("name").get<std::string>();
    if (p.name.empty()) {
        throw std::invalid_argument("a parameter has no name");
    }
    p.type = ReadType(j.at("type").get<std::string>());
    // The contains check must come first, as the const operator[] has undefined behaviour for a
    // missing key. Without a default the value stays 0 or false. A trigger may start out set with
    // true, but a 1 there throws, since JSON numbers don't convert to bool.
    if (j.contains("default")) {
        const auto& d = j["default"];
        switch (p.type) {
            case AnimatorParameterType::Float:
                p.floatValue = d.get<float>();
                break;
            case AnimatorParameterType::Int:
                p.intValue = d.get<int>();
                break;
            case AnimatorParameterType::Bool:
            case AnimatorParameterType::Trigger:
                p.boolValue = d.get<bool>();
                break;
        }
    }
    return p;
}

Controller::State ReadState(const nlohmann::json& j) {
    Controller::State s;
    s.name = j.at("name").get<std::string>();
    // The fallbacks are the fields' own initial values, so the defaults are written down only in
    // the struct.
    s.length = j.value("length", s.length);
    s.loop = j.value("loop", s.loop);
    s.speed = j.value("speed", s.speed);
    // A state called "Any State" could not be told from the wildcard in a transition's "from".
    if (s.name.empty() || s.name == Controller::AnyState) {
        throw std::invalid_argument("a state needs a name of its own");
    }
    // The comparisons are negated so that NaN is refused too. The length must be above 0 because
    // normalized time divides by it; a speed of 0 is allowed.
    if (!(s.length > 0) || !(s.speed >= 0)) {
        throw std::invalid_argument("state " + s.name + " needs a length above 0 and a speed not below 0");
    }
    if (j.contains("behaviours")) {
        s.behaviours = j["behaviours"].get<std::vector<std::string>>();
    }
    return s;
}

std::size_t RequireState(const Controller& c, const std::string& name) {
    const auto index = c.FindState(name);
    if (!index) {
        throw std::invalid_argument("unknown state " + name);
    }
    return *index;
}

// Stores the parameter's index, not its name, so the parameters must be complete and keep their
// order from here on.
Controller::Condition ReadCondition(const Controller& c, const nlohmann::json& j) {
    const std::string name = j.at("parameter").get<std::string>();
    const auto index = c.FindParameter(AnimatorHash(name));
    if (!index) {
        throw std::invalid_argument("a condition names the unknown parameter " + name);
    }
    Controller::Condition condition{*index, ReadMode(j.at("mode").get<std::string>()),
                                    j.value("threshold", 0.0f)};
    if (!ModeFits(condition.mode, c.parameters[*index].type)) {
        throw std::invalid_argument("condition mode " + j["mode"].get<std::string>() +
                                    " does not fit parameter " + name);
    }
    return condition;
}

Controller::Transition ReadTransition(const Controller& c, const nlohmann::json& j) {
    Controller::Transition t;
    const std::string from = j.at("from").get<std::string>();
    // For "Any State" the field is left empty, which is how the wildcard is represented from here
    // on.
    if (from != Controller::AnyState) {
        t.from = RequireState(c, from);
    }
    t.to = RequireState(c, j.at("to").get<std::string>());
    if (j.contains("conditions")) {
        for (const auto& condition : j["conditions"]) {
            t.conditions.push_back(ReadCondition(c, condition));
        }
    }
    t.hasExitTime = j.value("hasExitTime", t.hasExitTime);
    t.exitTime = j.value("exitTime", t.exitTime);
    t.canTransitionToSelf = j.value("canTransitionToSelf", t.canTransitionToSelf);
    // Checked even when hasExitTime is false; the default of 1 passes.
    if (!(t.exitTime >= 0)) {
        throw std::invalid_argument("exit time must not be negative");
    }
    // With neither a condition nor an exit time, nothing would say when the transition is due.
    if (!t.hasExitTime && t.conditions.empty()) {
        throw std::invalid_argument("a transition to " + c.states[t.to].name +
                                    " needs a condition or an exit time");
    }
    return t;
}

}  // namespace

AnimatorController AnimatorController::FromJson(const nlohmann::json& definition) {
    AnimatorController c;
    if (definition.contains("parameters")) {
        for (const auto& p : definition["parameters"]) {
            AnimatorParameter parameter = ReadParameter(p);
            // Lookup goes by hash alone, so of two different names with the same hash only the
            // first could be reached. Such a pair is refused like a plain duplicate.
            if (c.FindParameter(AnimatorHash(parameter.name))) {
                throw std::invalid_argument("parameter " + parameter.name +
                                            " is defined twice or shares its hash");
            }
            c.parameters.push_back(std::move(parameter));
        }
    }
    // A missing "states" key throws here; an empty array gets through and is caught after the
    // loop.
    for (const auto& s : definition.at("states")) {
        State state = ReadState(s);
        if (c.FindState(state.name)) {
            throw std::invalid_argument("state " + state.name + " is defined twice");
        }
        c.states.push_back(std::move(state));
    }
    if (c.states.empty()) {
        throw std::invalid_argument("a controller needs at least one state");
    }
    // Resolved after all states are read, so it may name any of them. When absent, the index stays
    // 0, the first state.
    if (definition.contains("defaultState")) {
        c.defaultState = RequireState(c, definition["defaultState"].get<std::string>());
    }
    if (definition.contains("transitions")) {
        // Two lists put the wildcard transitions first while each group keeps its written order.
        // Written as A from Idle, B from any, C from Walk, D from any, the result is B, D, A, C.
        std::vector<Transition> fromAny;
        std::vector<Transition> fromState;
        for (const auto& t : definition["transitions"]) {
            Transition transition = ReadTransition(c, t);
            (transition.from ? fromState : fromAny).push_back(std::move(transition));
        }
        c.transitions = std::move(fromAny);
        c.transitions.insert(c.transitions.end(), fromState.begin(), fromState.end());
    }
    return c;
}

std::optional<std::size_t> AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

// A linear search that hashes each name again on every call. The index it returns is also the one
// conditions store.
std::optional<std::size_t> AnimatorController::FindParameter(int hash) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (AnimatorHash(parameters[i].name) == hash) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace engine
