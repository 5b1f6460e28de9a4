/*
 * Checks how the catalogue's JSON text is turned into GameData. Catalogue builds a small valid
 * document; one test reads it back with and without its optional part, and the other damages a
 * fresh copy in one way at a time and expects no result.
 */
#include "game/core/GameData.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {

// Has one entry in each list and leaves out SpriteSheets, the optional key. The extra braces
// around the character and the location matter: they make an array holding one object instead of a
// bare object.
nlohmann::json Catalogue() {
    return {{"CharactersBaseSpeed", 3.5},
            {"CharactersMinHeight", 1.1},
            {"CharactersEqualSpeed", 4},
            {"Characters",
             {{{"Image", "Fox"},
               {"ModelTemplate", "Fox model"},
               {"DummyTemplate", "Fox dummy"},
               {"AnimatorAvatar", "Fox"}}}},
            {"Locations", {{{"Image", "Park"}, {"SceneName", "Park"}}}},
            {"AnimationIcons", {"Wave"}}};
}

TEST(GameData, ACatalogueIsReadWithItsOptionalSpriteSheets) {
    auto json = Catalogue();
    auto data = GameData::FromJson(json.dump());
    ASSERT_TRUE(data);
    EXPECT_FLOAT_EQ(data->CharactersBaseSpeed, 3.5f);
    ASSERT_EQ(data->Characters.size(), 1u);
    EXPECT_EQ(data->Characters[0].DummyTemplate, "Fox dummy");
    EXPECT_EQ(data->Locations[0].SceneName, "Park");
    EXPECT_TRUE(data->SpriteSheets.empty());

    // Added to the same document, so the sprite sheets are the sole difference from the first
    // reading.
    json["SpriteSheets"] = {"Icons"};
    EXPECT_EQ(GameData::FromJson(json.dump())->SpriteSheets, std::vector<std::string>{"Icons"});
}

TEST(GameData, ACatalogueOfAnotherShapeGivesNothing) {
    // Each entry changes one thing in place, so a failure points at one rule. They cover a missing
    // key, a wrong type at the top level or inside a list, and a number of the right type outside
    // its range.
    const std::vector<std::pair<const char*, std::function<void(nlohmann::json&)>>> breaks = {
        {"no characters", [](auto& j) { j.erase("Characters"); }},
        {"a character without its model", [](auto& j) { j["Characters"][0].erase("ModelTemplate"); }},
        {"a location name that is a number", [](auto& j) { j["Locations"][0]["SceneName"] = 7; }},
        {"a speed that is text", [](auto& j) { j["CharactersBaseSpeed"] = "fast"; }},
        {"a minimum height of zero", [](auto& j) { j["CharactersMinHeight"] = 0; }},
        {"an icon that is a number", [](auto& j) { j["AnimationIcons"] = {1}; }},
        {"sprite sheets that are not a list", [](auto& j) { j["SpriteSheets"] = "Icons"; }},
    };
    for (const auto& [what, change] : breaks) {
        // Built anew for each case; otherwise earlier damage would hide whether the present one is
        // noticed.
        auto json = Catalogue();
        change(json);
        EXPECT_FALSE(GameData::FromJson(json.dump())) << what;
    }
    // Text that does not parse gives an empty result too, not an exception.
    EXPECT_FALSE(GameData::FromJson("{ not json"));
}

}  // namespace
}  // namespace game
