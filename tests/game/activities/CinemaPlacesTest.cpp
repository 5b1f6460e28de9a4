/*
 * Takes an avatar through the cinema's ticket booth, force field, chairs and exit, and checks the
 * panels, money and ticket along the way. Putting the avatar inside a place's volume opens that
 * place's panel, pressing the panel's button acts, and a few frames later the result is read from
 * the place, PlayerData or StatusController. Steps of one second run the game clock forward where
 * a ticket has to expire. The order matters in a full visit: the field lets a player pass only
 * with a ticket, and passing uses it up. The last test compares the screens of two clients
 * instead.
 */
#include <gtest/gtest.h>

#include "engine/input/InputState.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/activities/CinemaChair.h"
#include "game/activities/CinemaChairsManager.h"
#include "game/activities/CinemaExit.h"
#include "game/activities/CinemaForceField.h"
#include "game/activities/CinemaScreen.h"
#include "game/activities/CinemaShop.h"
#include "game/core/GameClient.h"
#include "game/core/Linker.h"
#include "game/core/PlayerData.h"
#include "game/economy/PlayerStatusIconsBlock.h"
#include "game/economy/StatusController.h"
#include "game/economy/StatusIconEntry.h"
#include "game/net/PlayerManager.h"
#include "ui/MenuTestSteps.h"

namespace game {
namespace {

using namespace testing;

constexpr int Cinema = 9;
constexpr const char* ShopPanel = "Game menu/CinemaShop";
constexpr const char* FieldPanel = "Game menu/CinemaForceField";
constexpr const char* NoTicketPanel = "Game menu/CinemaNoTicket";
constexpr const char* ExitPanel = "Game menu/CinemaExit";
constexpr const char* NoMoneyPanel = "Global menu/NoMoney";

// Looks the place up in the given client's own scene, so two clients yield two separate objects.
template <typename T>
T& Place(HarnessClient& c) {
    T* place = c.App().FindObjectOfType<T>();
    EXPECT_NE(place, nullptr) << c.name << " should be in the cinema";
    return *place;
}

PlayerManager& Avatar(HarnessClient& c) {
    return *Linker::Instance(c.App())->Player<PlayerManager>();
}

// An entry may exist while it is hidden, so both its visibility in the hierarchy and its id have
// to match.
bool TicketIconShown(HarnessClient& c) {
    for (const StatusIconEntry* entry : c.App().FindObjectsOfType<StatusIconEntry>()) {
        if (entry->Object().ActiveInHierarchy() &&
            entry->Id() == PlayerStatusIconsBlock::IconId(PlayerStatusIconsBlock::CINEMA_TICKET)) {
            return true;
        }
    }
    return false;
}

// Waits for the avatar because Avatar() dereferences the player without a check.
void EnterCinema(GameHarness& h, HarnessClient& c) {
    ASSERT_TRUE(h.EnterLocation(c, Cinema)) << c.name << " should enter the cinema";
    ASSERT_TRUE(h.StepUntil([&] { return Linker::Instance(c.App())->Player<PlayerManager>() != nullptr; }));
    h.Step(3);
}

// Puts the avatar down at a point and lets the physics notice it there.
void StandAt(GameHarness& h, HarnessClient& c, glm::vec3 point) {
    Avatar(c).GetTransform().SetPosition(point + glm::vec3(0, 0.1f, 0));
    h.Step(10);
}

// The offset is added as it stands, without the place's rotation, so it follows the world axes.
glm::vec3 At(engine::Component& place, glm::vec3 offset = {}) {
    return place.GetTransform().Position() + offset;
}

// The foyer side of the force field, inside its volume and clear of its wall.
glm::vec3 BeforeTheField(HarnessClient& c) {
    return At(Place<CinemaForceField>(c), {0, 0, -1.0f});
}

// Has to lie outside the volumes of the booth and the force field, since the tests stand here to
// make their panels close and to enter them afresh.
constexpr glm::vec3 Foyer{-4.0f, 0, -9.5f};

TEST(CinemaShop, WithTooLittleMoneyTheNoMoneyPanelOpensAndNothingElseChanges) {
    GameHarness h;
    auto& player = h.AddClient("player");
    ASSERT_TRUE(h.ConnectAll());
    EnterCinema(h, player);
    CinemaShop& booth = Place<CinemaShop>(player);
    // One short of the price, the largest amount that must still be refused.
    PlayerData::Of(player.App()).SetMoney(booth.Price() - 1);
    EXPECT_TRUE(booth.Marked()) << "no ticket: the booth is marked";
    StandAt(h, player, At(booth));
    ASSERT_TRUE(ObjectShown(player, ShopPanel)) << "stepping in opens the offer";
    EXPECT_EQ(engine::FindWidget<engine::Text>(player.App(), std::string(ShopPanel) + "/Price/Amount")->text,
              std::to_string(booth.Price()));

    ASSERT_TRUE(Press(player, std::string(ShopPanel) + "/BuyButton"));
    h.Step(2);
    EXPECT_TRUE(ObjectShown(player, NoMoneyPanel));
    EXPECT_TRUE(ObjectShown(player, ShopPanel)) << "the offer stays open";
    // A refused purchase takes nothing, not even the part the player could pay.
    EXPECT_EQ(PlayerData::Of(player.App()).Money(), booth.Price() - 1);
    EXPECT_FALSE(StatusController::HasCinemaTicket(player.App()));
    EXPECT_TRUE(booth.Marked());

    StandAt(h, player, Foyer);
    EXPECT_FALSE(ObjectShown(player, ShopPanel)) << "walking away closes the offer";
}

TEST(CinemaShop, AnUnusedTicketRunsOutAndTheBoothIsOfferedAgain) {
    GameHarness h;
    auto& player = h.AddClient("player");
    ASSERT_TRUE(h.ConnectAll());
    EnterCinema(h, player);
    CinemaShop& booth = Place<CinemaShop>(player);
    // Ten more than the price, so the 10 left afterwards shows that the price was taken exactly
    // once.
    PlayerData::Of(player.App()).SetMoney(booth.Price() + 10);
    StandAt(h, player, At(booth));
    ASSERT_TRUE(Press(player, std::string(ShopPanel) + "/BuyButton"));
    h.Step(2);
    EXPECT_EQ(PlayerData::Of(player.App()).Money(), 10);
    EXPECT_FALSE(ObjectShown(player, ShopPanel));
    EXPECT_FALSE(booth.Marked());
    EXPECT_TRUE(StatusController::HasCinemaTicket(player.App()));
    EXPECT_TRUE(TicketIconShown(player)) << "the \"Cinema\" icon counts the ticket down";

    // The offer opens on stepping in, so the avatar has to leave first; staying in the booth would
    // prove nothing about a new entry.
    StandAt(h, player, Foyer);
    StandAt(h, player, At(booth));
    EXPECT_FALSE(ObjectShown(player, ShopPanel)) << "an unmarked booth offers nothing";
    StandAt(h, player, Foyer);
    // These 300 seconds outlast the ticket but not the 305 after which the booth is marked; the 6
    // further seconds below make 306 and cross that limit.
    h.Step(300, 1.0f);
    EXPECT_FALSE(StatusController::HasCinemaTicket(player.App()));
    EXPECT_FALSE(booth.Marked()) << "marked again only 305 seconds after the purchase";
    h.Step(6, 1.0f);
    EXPECT_TRUE(booth.Marked());
    StandAt(h, player, At(booth));
    EXPECT_TRUE(ObjectShown(player, ShopPanel)) << "the next walk in offers a ticket";
}

// Guards against a ticket from an earlier visit that runs out here leaving the booth unmarked for good.
TEST(CinemaShop, ATicketBroughtFromAnEarlierVisitIsOfferedAgainOnceItRunsOut) {
    GameHarness h;
    auto& player = h.AddClient("player");
    ASSERT_TRUE(h.ConnectAll());
    // Dates the ticket 200 seconds back before the player enters, so the booth first meets a
    // ticket that was not bought during this visit.
    StatusController::SetCinemaTicketTime(player.App(), player.App().Clock().Now().AddSeconds(-200.0));
    EnterCinema(h, player);
    CinemaShop& booth = Place<CinemaShop>(player);
    EXPECT_FALSE(booth.Marked()) << "the ticket still runs";
    // The ticket is now about 295 seconds old, still under 305; the 15 seconds that follow bring
    // it to about 310.
    h.Step(95, 1.0f);
    EXPECT_FALSE(booth.Marked());
    h.Step(15, 1.0f);
    EXPECT_TRUE(booth.Marked()) << "the ticket ran out during the visit";
}

TEST(CinemaForceField, WithoutATicketItSaysSoAndStaysOn) {
    GameHarness h;
    auto& player = h.AddClient("player");
    ASSERT_TRUE(h.ConnectAll());
    EnterCinema(h, player);
    // Inside the same volume the ticket decides which of two panels opens, so the test checks that
    // one is shown and the other is not.
    StandAt(h, player, BeforeTheField(player));
    EXPECT_TRUE(ObjectShown(player, NoTicketPanel));
    EXPECT_FALSE(ObjectShown(player, FieldPanel));
    EXPECT_FALSE(Place<CinemaForceField>(player).IsForceFieldOff());
    EXPECT_TRUE(ObjectShown(player, "Force field/View")) << "the way into the hall stays blocked";
    StandAt(h, player, Foyer);
    EXPECT_FALSE(ObjectShown(player, NoTicketPanel)) << "stepping out hides the notice";
}

TEST(Cinema, AVisitBuysATicketPassesTheFieldSitsStandsAndLeavesWhereThePlayerCameFrom) {
    GameHarness h;
    auto& player = h.AddClient("player");
    ASSERT_TRUE(h.ConnectAll());
    constexpr int CameFrom = 3;
    // Set before entry so that the exit has a destination; the end of the test waits for scene 3.
    PlayerData::Of(player.App()).SetPrePortalLocation(CameFrom);
    EnterCinema(h, player);
    CinemaShop& booth = Place<CinemaShop>(player);
    PlayerData::Of(player.App()).SetMoney(500);
    StandAt(h, player, At(booth));
    ASSERT_TRUE(Press(player, std::string(ShopPanel) + "/BuyButton"));
    h.Step(2);

    // Relies on the purchase above, since without a ticket the field would show its refusal panel
    // here.
    StandAt(h, player, BeforeTheField(player));
    ASSERT_TRUE(ObjectShown(player, FieldPanel)) << "a ticket opens the offer to pass";
    EXPECT_FALSE(ObjectShown(player, NoTicketPanel));
    ASSERT_TRUE(Press(player, std::string(FieldPanel) + "/AcceptButton"));
    h.Step(2);
    CinemaForceField& field = Place<CinemaForceField>(player);
    EXPECT_TRUE(field.IsForceFieldOff());
    EXPECT_FALSE(ObjectShown(player, "Force field/View"));
    EXPECT_FALSE(StatusController::HasCinemaTicket(player.App())) << "passing uses the ticket up";
    EXPECT_FALSE(TicketIconShown(player));
    EXPECT_FALSE(ObjectShown(player, FieldPanel));
    // Goes out and in again without a ticket, which would bring up the refusal panel if the field
    // were still on.
    StandAt(h, player, Foyer);
    StandAt(h, player, BeforeTheField(player));
    EXPECT_FALSE(ObjectShown(player, NoTicketPanel)) << "a field that is off reacts to nobody";
    // Runs past the 305 seconds after which an unused ticket would get the booth marked again.
    h.Step(310, 1.0f);
    EXPECT_FALSE(booth.Marked()) << "after passing, no ticket is offered for the rest of the visit";

    CinemaChair& chair = *CinemaChairsManager::Instance(player.App())->Chairs().at(4);
    // Standing inside the chair's volume is what makes the action button offer the seat.
    StandAt(h, player, At(chair));
    ASSERT_TRUE(Press(player, "Game menu/Game/ActionButton"));
    h.Step(3);
    EXPECT_TRUE(Avatar(player).IsSeating());
    engine::InputState::Of(player.App()).PressButton("Jump");
    h.Step(1);
    engine::InputState::Of(player.App()).ReleaseButton("Jump");
    h.Step(3);
    EXPECT_FALSE(Avatar(player).IsSeating());

    StandAt(h, player, At(Place<CinemaExit>(player)));
    ASSERT_TRUE(ObjectShown(player, ExitPanel));
    ASSERT_TRUE(Press(player, std::string(ExitPanel) + "/ExitButton"));
    // Both conditions are needed, because the scene may be active before the room is joined. The
    // null test covers frames in which no NetworkManager is found.
    ASSERT_TRUE(h.StepUntil([&] {
        auto* net = NetworkManager::Instance(player.App());
        return net && net->InRoom() && player.App().ActiveSceneIndex() == CameFrom;
    })) << "the exit leads back to the location left through the portal";
}

TEST(CinemaScreen, EachClientShowsItsOwnPicturesAndLightsInThePicturesColour) {
    GameHarness h;
    auto& one = h.AddClient("one");
    auto& two = h.AddClient("two");
    ASSERT_TRUE(h.ConnectAll());
    EnterCinema(h, one);
    EnterCinema(h, two);
    std::vector<std::string> seen[2];
    for (int second = 0; second < 60; ++second) {
        // Keeps step with the client loop, so seen[0] belongs to one and seen[1] to two.
        int i = 0;
        for (HarnessClient* c : {&one, &two}) {
            const CinemaScreen& screen = Place<CinemaScreen>(*c);
            // Only a picture that differs from the last one noted is added, so the same picture
            // drawn twice in a row counts once.
            if (seen[i].empty() || seen[i].back() != screen.ShownSprite()) {
                seen[i].push_back(screen.ShownSprite());
            }
            ++i;
        }
        h.Step(1, 1.0f);
    }
    // Samples fall at seconds 0 to 59. A change every 10 seconds gives the first picture plus 5
    // more, so a minimum of 4 leaves room for repeats.
    EXPECT_GE(seen[0].size(), 4u) << "a change every 5 to 10 seconds (repeats of one picture aside)";
    // A change every 5 seconds gives 11 changes plus the first picture, 12 in all, one below the
    // limit.
    EXPECT_LE(seen[0].size(), 13u);
    EXPECT_NE(seen[0], seen[1]) << "nothing of the screen is shared";
    const CinemaScreen& screen = Place<CinemaScreen>(one);
    const auto* lamp = engine::FindUiObject(one.App(), "Cinema hall/Lights/Lamp1");
    ASSERT_NE(lamp, nullptr);
    // Compares for equality, so the lamp has to carry the screen's current colour exactly and not
    // a blend on the way to it.
    EXPECT_EQ(lamp->GetComponent<engine::MeshRenderer>()->color, screen.RandomColor());
}

}  // namespace
}  // namespace game
