/*
 * Configures game components with good and bad property values and checks which keys they refuse.
 * One table drives it: each row makes a fresh component through Make, RefusedKeys passes it the
 * JSON and turns the exception, if there is one, into a list of keys, and the test compares that
 * list with the expected one. The components are configured on their own, without a game object or
 * an application.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/Property.h"
#include "game/activities/FlagFinalPanel.h"
#include "game/economy/RoulettePanel.h"
#include "game/services/AdsManager.h"
#include "game/services/RateUsPanel.h"
#include "game/ui/GlobalMenu.h"
#include "game/world/ThirdPersonOrbitCam.h"

namespace {

// One row of the table. The name serves the failure message alone; the component really tested is
// the one the factory creates.
struct RefusalCase {
    const char* component;
    std::function<std::unique_ptr<engine::Component>()> create;
    nlohmann::json properties;
    // Compared as a vector, so order counts. The JSON object sorts its keys, which would put
    // "zoomMax" before "zoomMin"; the expected order is therefore the component's own and not that
    // of the JSON.
    std::vector<std::string> refused;  // keys named, in declaration order
};

// Gives a factory rather than a component, so the table stays copyable and each row starts from
// default values.
template <typename T>
std::function<std::unique_ptr<engine::Component>()> Make() {
    return [] { return std::make_unique<T>(); };
}

// An empty result means Configure accepted everything. Other kinds of exception are not caught and
// fail the test.
std::vector<std::string> RefusedKeys(engine::Component& component, const nlohmann::json& properties) {
    try {
        component.Configure(properties);
    } catch (const engine::RefusedProperties& e) {
        std::vector<std::string> keys;
        for (const auto& refused : e.Refused()) {
            keys.push_back(refused.key);
        }
        return keys;
    }
    return {};
}

// Rules of game components' content properties: each refused value is named by its key, so the
// builder keeps its default; the good values beside it are not named.
TEST(ComponentProperties, RefusedValuesAreNamedByTheirKeys) {
    // A contradictory pair, such as a zoomMin of 5 with a zoomMax of 2, names both keys. Values
    // left out of the expected list are accepted: an adsTimeout of 0 passes while an adsShowDelay
    // of 0 does not, and an empty prizes array passes while an object is refused.
    const std::vector<RefusalCase> cases = {
        {"RoulettePanel",
         Make<game::RoulettePanel>(),
         {{"prizes", {{"coins", 1}}}, {"itemsAmount", -3}},
         {"prizes"}},
        {"RoulettePanel", Make<game::RoulettePanel>(), {{"prizes", nlohmann::json::array()}}, {}},
        {"FlagFinalPanel",
         Make<game::FlagFinalPanel>(),
         {{"firstPrise", {10}}, {"rewardMultiplier", 3}},
         {"firstPrise"}},
        {"FlagFinalPanel", Make<game::FlagFinalPanel>(), {{"firstPrise", {10, 5}}}, {}},
        {"ThirdPersonOrbitCam",
         Make<game::ThirdPersonOrbitCam>(),
         {{"zoomMin", 5}, {"zoomMax", 2}},
         {"zoomMin", "zoomMax"}},
        {"ThirdPersonOrbitCam",
         Make<game::ThirdPersonOrbitCam>(),
         {{"minVerticalAngle", 40}, {"maxVerticalAngle", -20}},
         {"minVerticalAngle", "maxVerticalAngle"}},
        {"ThirdPersonOrbitCam",
         Make<game::ThirdPersonOrbitCam>(),
         {{"zoomMin", -1}, {"zoomStep", 0}},
         {"zoomMin", "zoomStep"}},
        {"AdsManager",
         Make<game::AdsManager>(),
         {{"adsShowDelay", 0}, {"adsTimeout", 0}, {"instantAdsLimit", 0}},
         {"adsShowDelay", "instantAdsLimit"}},
        {"GlobalMenu",
         Make<game::GlobalMenu>(),
         {{"coinsEffectCount", -1}, {"coinsEffectDelay", -0.1}},
         {"coinsEffectCount", "coinsEffectDelay"}},
        {"RateUsPanel",
         Make<game::RateUsPanel>(),
         {{"stars", {"One"}}, {"startStarOpaque", 1.5}, {"starAnimDelay", 0}},
         {"stars", "startStarOpaque"}},
    };
    for (const auto& c : cases) {
        auto component = c.create();
        EXPECT_EQ(RefusedKeys(*component, c.properties), c.refused)
            << c.component << " " << c.properties.dump();
    }
}

}  // namespace
