/*
 * Steps portal views frame by frame without a network and checks when they report being opened and
 * closed. A view is built from JSON in an inactive state, opened or closed by a call, and its
 * events are counted while frames of 1/60 s pass. The last test leaves views aside and draws
 * destinations repeatedly to see which scenes can come up.
 */
#include "game/activities/Portal.h"

#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "game/activities/CinemaPortal.h"
#include "game/activities/PortalController.h"
#include "game/activities/PortalPart.h"
#include "game/core/GameClient.h"
#include "world/WorldTestScene.h"

namespace game {
namespace {

using testing::WorldTestScene;

// A scene of the world tests that knows every component type of the game.
struct GameTypesScene : WorldTestScene {
    // The types must be registered before any JSON is instantiated, because components are created
    // there by their type names.
    GameTypesScene() { RegisterGameComponents(App().ComponentTypes()); }
};

// The event handlers capture this object, so it must stay where it was built. Members are
// destroyed in reverse order, so the connections go before the scene that owns the portal.
struct PortalScene {
    GameTypesScene scene;
    Portal* portal = nullptr;
    PortalPart* part = nullptr;
    engine::GameObject* hole = nullptr;
    int opened = 0;
    int closed = 0;
    engine::Connection openedSub;
    engine::Connection closedSub;

    PortalScene() {
        const auto definition = nlohmann::json::parse(R"({
            "name": "View", "active": false,
            "components": [{"type": "Portal", "initSpeed": 2.0, "closeSpeed": 4.0}],
            "children": [{"name": "Parts", "children": [{"name": "Part", "components": [{"type": "PortalPart"}]}]},
                         {"name": "Hole", "active": false}]})");
        engine::GameObject* view = scene.App().InstantiateJson(definition, "portal test");
        EXPECT_NE(view, nullptr) << ::testing::PrintToString(scene.App().GetLog().Errors());
        portal = view->GetComponent<Portal>();
        part = view->FindChild("Parts/Part")->GetComponent<PortalPart>();
        hole = view->FindChild("Hole");
        openedSub = portal->PortalOpenedEvent.Subscribe([this] { ++opened; });
        closedSub = portal->PortalClosedEvent.Subscribe([this] { ++closed; });
    }
};

TEST(Portal, OpensInItsStartAnimTimeShowsTheHoleAndClosesAtRangeTen) {
    PortalScene s;
    // At the configured speed of 2 per second, 2.395 s cover a range of 4.79, the way from
    // MaxRange down to MinRange.
    EXPECT_FLOAT_EQ(s.portal->StartAnimTime(), 2.395f);
    s.portal->Open();
    EXPECT_TRUE(s.portal->Object().ActiveSelf());
    EXPECT_FLOAT_EQ(s.part->rangeMultiplier, Portal::MaxRange);
    s.scene.Frames(143);  // 2.383 s
    EXPECT_EQ(s.opened, 0);
    EXPECT_FALSE(s.hole->ActiveSelf());
    // The 144th frame brings the total to 2.4 s, the first one past 2.395 s.
    s.scene.Frames(1);
    EXPECT_EQ(s.opened, 1) << "opened once its frames add up to 2.395 s";
    EXPECT_FLOAT_EQ(s.portal->RangeMultipler(), Portal::MinRange);
    EXPECT_TRUE(s.hole->ActiveSelf());

    s.portal->Close();
    EXPECT_FALSE(s.hole->ActiveSelf()) << "closing hides the hole in the same frame";
    s.scene.Frames(146);  // (10 - 0.21) / 4 = 2.45 s
    EXPECT_EQ(s.closed, 0);
    // The 147th frame reaches 2.45 s; the exact need is 9.79 / 4 = 2.4475 s, and 146 frames give
    // just 2.433 s.
    s.scene.Frames(1);
    EXPECT_EQ(s.closed, 1);
    EXPECT_FALSE(s.portal->Object().ActiveSelf()) << "the view disappears at range 10";
}

TEST(Portal, SetOpenedRaisesTheOpenedEventBeforeItReturnsAtTheSmallestRange) {
    PortalScene s;
    // No frame is stepped in this test, so the event, the range and the hole must all be settled
    // within the call.
    s.portal->SetOpened();
    EXPECT_EQ(s.opened, 1);
    EXPECT_FLOAT_EQ(s.portal->RangeMultipler(), Portal::MinRange);
    EXPECT_FLOAT_EQ(s.part->rangeMultiplier, Portal::MinRange);
    EXPECT_TRUE(s.hole->ActiveSelf());
}

TEST(CinemaPortal, ReportsOpenedAndClosedAfterItsAnimTime) {
    GameTypesScene scene;
    engine::GameObject* view = scene.App().InstantiateJson(
        nlohmann::json::parse(
            R"({"name": "View", "active": false, "components": [{"type": "CinemaPortal", "animTime": 1.0}]})"),
        "cinema portal test");
    ASSERT_NE(view, nullptr);
    auto* portal = view->GetComponent<CinemaPortal>();
    int opened = 0;
    int closed = 0;
    auto a = portal->PortalOpenedEvent.Subscribe([&] { ++opened; });
    auto b = portal->PortalClosedEvent.Subscribe([&] { ++closed; });
    EXPECT_FLOAT_EQ(portal->StartAnimTime(), 1.0f);
    portal->Open();
    // 59 frames are 0.983 s. The 60th would fall exactly on 1 s, where rounding in the sum could
    // go either way, so the next check comes after 61.
    scene.Frames(59);
    EXPECT_EQ(opened, 0);
    scene.Frames(2);
    EXPECT_EQ(opened, 1);
    portal->Close();
    scene.Frames(61);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(view->ActiveSelf());
}

// Exposes the destination draw.
class DrawingPortal : public PortalController {
public:
    using PortalController::GetRandomLocationIndex;
};

TEST(PortalController, TheDestinationIsNeverTheCurrentLocation) {
    struct Case {
        int scene;
        std::vector<int> expected;
    };
    // Scene 3 must be missing from its own list. Scene 9 is not among the destinations 1 to 8, so
    // nothing is left out for it.
    for (const Case& c : {Case{3, {1, 2, 4, 5, 6, 7, 8}}, Case{9, {1, 2, 3, 4, 5, 6, 7, 8}}}) {
        SCOPED_TRACE(c.scene);
        GameTypesScene scene;
        scene.App().LoadScene(c.scene);
        auto& drawer = scene.App().CreateObject("Drawer").AddComponent<DrawingPortal>();
        std::set<int> seen;
        // With even draws from eight scenes, the chance of missing a given one 400 times in a row
        // is (7/8)^400, far below one in a billion, so the test is stable although it is random.
        for (int i = 0; i < 400; ++i) {
            seen.insert(drawer.GetRandomLocationIndex());
        }
        // A set iterates in ascending order, so the expected lists must be written in ascending
        // order too.
        EXPECT_EQ(std::vector<int>(seen.begin(), seen.end()), c.expected);
    }
}

}  // namespace
}  // namespace game
