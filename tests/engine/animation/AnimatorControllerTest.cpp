/*
 * Feeds JSON text to AnimatorController::FromJson and checks what comes out. One test reads a
 * small valid definition and looks at the parsed states, parameters and transitions; the other
 * runs through a table of faulty definitions and expects an exception for each. No application or
 * scene is needed, because a controller is built from its JSON alone.
 */
#include "engine/animation/AnimatorController.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using engine::AnimatorController;

// The JSON lists the any-state transition second, yet it must come out at index 0, which pushes
// the A to B transition with its exit time of 0.8 to index 1. The default state is kept as an
// index into the states, so "B" becomes 1.
TEST(AnimatorController, ReadsStatesParametersAndOrdersAnyStateFirst) {
    const auto c = AnimatorController::FromJson(nlohmann::json::parse(R"({
        "parameters": [{"name": "On", "type": "bool", "default": true}],
        "defaultState": "B",
        "states": [{"name": "A", "length": 0.5, "loop": true, "speed": 2}, {"name": "B", "length": 1}],
        "transitions": [
            {"from": "A", "to": "B", "hasExitTime": true, "exitTime": 0.8},
            {"from": "Any State", "to": "A", "conditions": [{"parameter": "On", "mode": "If"}]}
        ]})"));
    ASSERT_EQ(c.states.size(), 2u);
    EXPECT_EQ(c.defaultState, 1u);
    EXPECT_TRUE(c.states[0].loop);
    EXPECT_FLOAT_EQ(c.states[0].speed, 2.0f);
    EXPECT_TRUE(c.parameters[0].boolValue);
    ASSERT_EQ(c.transitions.size(), 2u);
    EXPECT_FALSE(c.transitions[0].from.has_value()) << "from any state, tried first";
    EXPECT_FLOAT_EQ(c.transitions[1].exitTime, 0.8f);
}

TEST(AnimatorController, RejectsBrokenDefinitions) {
    const char* states = R"("states": [{"name": "A", "length": 1}])";
    // The texts that append `states` bring a valid one-state list, so their fault lies in the part
    // before it: for example a transition to a state B that is not defined, or one with neither a
    // condition nor an exit time.
    const std::string cases[] = {
        R"({})",
        R"({"states": []})",
        R"({"states": [{"name": "A", "length": 0}]})",
        R"({"states": [{"name": "A"}, {"name": "A"}]})",
        R"({"states": [{"name": "Any State"}]})",
        std::string(R"({"defaultState": "B", )") + states + "}",
        std::string(R"({"parameters": [{"name": "P", "type": "vector"}], )") + states + "}",
        std::string(R"({"parameters": [{"name": "P", "type": "int"}, {"name": "P", "type": "int"}], )") +
            states + "}",
        std::string(R"({"transitions": [{"from": "A", "to": "B", "hasExitTime": true}], )") + states + "}",
        std::string(R"({"transitions": [{"from": "A", "to": "A"}], )") + states + "}",
        std::string(
            R"({"transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "X", "mode": "If"}]}], )") +
            states + "}",
        std::string(
            R"({"parameters": [{"name": "F", "type": "float"}], "transitions": [{"from": "A", "to": "A",
            "conditions": [{"parameter": "F", "mode": "Equals", "threshold": 1}]}], )") +
            states + "}",
        std::string(R"({"parameters": [{"name": "B", "type": "bool", "default": 3}], )") + states + "}",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // json::parse throws as well, so a new entry must be well-formed JSON or it passes without
        // ever reaching FromJson.
        EXPECT_ANY_THROW(AnimatorController::FromJson(nlohmann::json::parse(text)));
    }
}

}  // namespace
