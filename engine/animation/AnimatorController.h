#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/AnimatorParameter.h"

namespace engine {

// An animator's state machine as authored; shared by every animator that uses it. JSON form:
//   {"parameters": [{"name": "Speed", "type": "float" | "int" | "bool" | "trigger", "default": 0}],
//    "defaultState": "Idle",                       (the first state when absent)
//    "states": [{"name": "Idle", "length": 1.0, "loop": true, "speed": 1.0,
//                "behaviours": ["TypeName"]}],     (length: clip seconds, above 0)
//    "transitions": [{"from": "Idle" | "Any State", "to": "Walk",
//                     "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}],
//                     "hasExitTime": false, "exitTime": 1.0, "canTransitionToSelf": false}]}
// Condition modes: "If" / "IfNot" (bool, trigger), "Greater" / "Less" (float, int), "Equals" /
// "NotEqual" (int). Transitions are tried in the order written, those from "Any State" first.
struct AnimatorController {
    static constexpr const char* AnyState = "Any State";

    enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
    struct Condition {
        std::size_t parameter;  // index into parameters
        ConditionMode mode;
        float threshold = 0;
    };
    struct State {
        std::string name;
        float length = 1.0f;  // seconds of the clip at speed 1
        bool loop = false;
        float speed = 1.0f;
        std::vector<std::string> behaviours;  // type names of its state behaviours
    };
    struct Transition {
        std::optional<std::size_t> from;  // none: from any state
        std::size_t to;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1.0f;  // normalized time of the source state
        bool canTransitionToSelf = false;
    };

    std::vector<AnimatorParameter> parameters;  // with their default values
    std::vector<State> states;
    std::size_t defaultState = 0;
    std::vector<Transition> transitions;

    // Throws std::invalid_argument (or a JSON error) naming what is wrong.
    static AnimatorController FromJson(const nlohmann::json& definition);

    std::optional<std::size_t> FindState(std::string_view name) const;
    std::optional<std::size_t> FindParameter(int hash) const;
};

}  // namespace engine
