/*
 * Reads JSON objects into four local variables with engine::ReadProperties, each bound to a key
 * and a rule, and checks which values were stored, moved to a bound or reported through
 * RefusedProperties.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"

namespace {

// A refusing reader names its key and keeps the default; a clamping one takes every number.
TEST(PropertyReaders, AtLeastRefusesBelowItsBoundAndClampingReadersMoveToTheBound) {
    int limit = 4;
    int count = 5;
    float blend = 0.5f;
    float delay = 1.0f;
    const auto read = [&](const nlohmann::json& p) {
        engine::ReadProperties(p, {{"limit", limit, engine::AtLeast(1)},
                                   {"count", count, engine::AtLeast(0)},
                                   {"blend", blend, engine::Clamped(0.0f, 1.0f)},
                                   {"delay", delay, engine::RaisedTo(0.05f)}});
    };
    try {
        // The throw may come only once all entries were handled: count, blend and delay are
        // expected to have changed below, although limit stands first and is refused.
        read({{"limit", 0}, {"count", 0}, {"blend", 3}, {"delay", 0}});
        FAIL() << "a limit of 0 is refused";
    } catch (const engine::RefusedProperties& e) {
        ASSERT_EQ(e.Refused().size(), 1u);
        EXPECT_EQ(e.Refused()[0].key, "limit");
        EXPECT_EQ(e.Refused()[0].reason, "must be at least 1");
    }
    EXPECT_EQ(limit, 4);
    EXPECT_EQ(count, 0) << "the bound itself is taken";
    EXPECT_FLOAT_EQ(blend, 1.0f);
    EXPECT_FLOAT_EQ(delay, 0.05f);

    // count is left out, and a missing key is no refusal: an exception here would fail the test.
    read({{"limit", 2}, {"blend", -1}, {"delay", 7}});
    EXPECT_EQ(limit, 2);
    EXPECT_FLOAT_EQ(blend, 0.0f);
    EXPECT_FLOAT_EQ(delay, 7.0f);
    EXPECT_THROW(read({{"delay", "soon"}}), engine::RefusedProperties) << "clamping takes numbers only";
}

}  // namespace
