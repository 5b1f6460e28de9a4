/*
 * Feeds timed states to the interpolator and samples it at chosen moments. Positions are blended
 * between the two neighbouring states and held at either end, animator values are taken whole from
 * one of them, and a late state is ignored.
 */
#include "game/net/StateInterpolator.h"

#include <gtest/gtest.h>

namespace game {
namespace {

SyncedState At(float x, int animatorValue = 0) {
    return {{x, 0, 0}, glm::quat(1, 0, 0, 0), {mp::protocol::Value(animatorValue)}};
}

TEST(StateInterpolator, BlendsBetweenTheStatesAroundTheMomentAndHoldsOutside) {
    StateInterpolator states;
    EXPECT_FALSE(states.Sample(1.0).has_value());
    states.Add(1.0, At(0, 1));
    states.Add(1.1, At(1, 2));
    states.Add(1.2, At(3, 3));

    struct Case {
        const char* name;
        double time;
        float x;
        int animator;
    } cases[] = {
        {"before the first", 0.5, 0.0f, 1}, {"on the first", 1.0, 0.0f, 1},
        {"a quarter in", 1.025, 0.25f, 1},  {"second leg", 1.15, 2.0f, 3},
        {"past the newest", 9.0, 3.0f, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = states.Sample(c.time);
        ASSERT_TRUE(s.has_value());
        EXPECT_NEAR(s->position.x, c.x, 1e-4f);
        EXPECT_EQ(s->animator.at(0).AsInt(), c.animator);
    }
}

TEST(StateInterpolator, DropsAStateThatArrivesOutOfOrder) {
    StateInterpolator states;
    states.Add(2.0, At(5));
    states.Add(1.0, At(-5));
    // Had the older state been kept, 1.5 would lie halfway between -5 and 5 and give 0.
    EXPECT_FLOAT_EQ(states.Sample(1.5)->position.x, 5.0f);
}

}  // namespace
}  // namespace game
