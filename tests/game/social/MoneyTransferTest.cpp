/*
 * Follows money from one player's send panel to another's receive panel. The sender pays when the
 * button is pressed, a message carries the amount, and the receiver is credited only on confirming
 * it, with further transfers waiting in a queue. Room sets up the players and the usual way
 * through the panels; the last test raises the network event itself to deliver payloads the panel
 * would not send.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"
#include "engine/ui/UiQuery.h"
#include "game/core/PlayerData.h"
#include "game/net/EventCodes.h"
#include "game/net/NetworkManager.h"
#include "game/social/BlockController.h"
#include "game/social/GamePlayerPanel.h"
#include "game/social/ReceiveMoneyPanel.h"
#include "game/social/SendMoneyPanel.h"
#include "game/ui/GameManager.h"
#include "harness/ClientQueries.h"
#include "harness/GameHarness.h"

namespace game {
namespace {

using testing::GameHarness;
using testing::HarnessClient;

constexpr int Location = 1;

int Money(HarnessClient& c) {
    return PlayerData::Of(c.App()).Money();
}

// Names the panel, not the player's role: every client has both a send and a receive panel, and
// this returns the given client's send panel.
SendMoneyPanel& Sender(HarnessClient& c) {
    return *engine::FindWidget<SendMoneyPanel>(c.App(), "Game menu/SendMoney");
}

ReceiveMoneyPanel& Receiver(HarnessClient& c) {
    return *engine::FindWidget<ReceiveMoneyPanel>(c.App(), "Game menu/ReceiveMoney");
}

struct Room {
    GameHarness h;

    HarnessClient& Add(const std::string& name, int money) {
        auto& c = h.AddClient(name);
        PlayerData::Of(c.App()).SetPlayerName(name);
        EXPECT_TRUE(h.ConnectAll());
        EXPECT_TRUE(h.EnterLocation(c, Location));
        EXPECT_TRUE(h.StepUntil([&] { return GameManager::Instance(c.App()) != nullptr; }));
        h.Step(10);
        // Money is set last, once the location is entered and has run for ten steps, so a test
        // starts from exactly this amount.
        PlayerData::Of(c.App()).SetMoney(money);
        return c;
    }

    // From `from`'s card of `to`, by the card's button.
    void OpenSend(HarnessClient& from, HarnessClient& to) {
        // The card is opened for the recipient's actor number, and the send panel opened from it
        // addresses that same player.
        GameManager::Instance(from.App())->ShowPlayerPanel(Actor(to));
        auto* button = engine::FindWidget<engine::Button>(from.App(), "Game menu/PlayerCard/SendMoneyButton");
        ASSERT_TRUE(button && button->Click());
        ASSERT_TRUE(Sender(from).Object().ActiveSelf());
    }

    // Types an amount, leaves the input and presses send.
    void Send(HarnessClient& from, const std::string& typed) {
        // Ending the edit is what corrects the amount, so it has to come before the click, which
        // sends what the field then holds.
        Sender(from).Input()->SetTextAndEndEdit(typed);
        auto* send = engine::FindWidget<engine::Button>(from.App(), "Game menu/SendMoney/SendButton");
        ASSERT_TRUE(send && send->Click());
    }
};

TEST(MoneyTransfer, AllOfItLeavesAtOnceAndArrivesOnlyWhenConfirmed) {
    Room r;
    auto& ann = r.Add("Ann", 600);
    // The tags in the name must appear as typed, so the expected message is escaped as a whole.
    auto& bob = r.Add("<i>Bob</i>", 40);
    r.OpenSend(ann, bob);
    EXPECT_FALSE(engine::FindUiObject(ann.App(), "Game menu/PlayerCard")->ActiveSelf())
        << "the card makes way";
    EXPECT_EQ(Sender(ann).MessageText()->text, engine::EscapeMarkup("Give money to <i>Bob</i>?"));
    // The 1000 is cut to 600, which leaves Ann 600 - 600 = 0 at once. Bob stays at 40 until he
    // confirms and then has 40 + 600 = 640.
    r.Send(ann, "1000");
    EXPECT_EQ(Money(ann), 0) << "1000 is corrected to the 600 Ann has, and sent";
    EXPECT_FALSE(Sender(ann).Object().ActiveSelf());

    ASSERT_TRUE(r.h.StepUntil([&] { return Receiver(bob).Object().ActiveSelf(); }, 30));
    EXPECT_EQ(Money(bob), 40) << "nothing before the confirmation";
    EXPECT_EQ(Receiver(bob).MessageText()->text, engine::EscapeMarkup("Ann gave you money"));
    EXPECT_EQ(Receiver(bob).MoneyText()->text, "600");
    auto* take = engine::FindWidget<engine::Button>(bob.App(), "Game menu/ReceiveMoney/ConfirmButton");
    ASSERT_TRUE(take && take->Click());
    EXPECT_EQ(Money(bob), 640);
    EXPECT_FALSE(Receiver(bob).Object().ActiveSelf());
}

TEST(MoneyTransfer, TheAmountIsKeptBetweenTheMinimumAndWhatTheSenderHas) {
    Room r;
    // Ann has less than the minimum of 100, so the two limits contradict each other and no amount
    // can be sent.
    auto& ann = r.Add("Ann", 50);
    auto& bob = r.Add("Bob", 0);
    r.OpenSend(ann, bob);
    struct Case {
        const char* name;
        std::string typed;
        std::string corrected;
    };
    // An amount below 100 is raised to 100 even though Ann has only 50, so the limit of her money
    // is not applied after the raise. A typed 100 is not below the minimum and is cut to 50
    // instead.
    for (const Case& c : {Case{"below what Ann has", "30", "100"}, Case{"negative", "-5", "100"},
                          Case{"not a number", "", ""}}) {
        SCOPED_TRACE(c.name);
        Sender(ann).Input()->SetTextAndEndEdit(c.typed);
        EXPECT_EQ(Sender(ann).Input()->Text(), c.corrected);
    }
    r.Send(ann, "100");
    EXPECT_EQ(Sender(ann).Input()->Text(), "50") << "more than Ann has becomes all she has";
    EXPECT_EQ(Money(ann), 50) << "50 is below the minimum: nothing is sent";
    EXPECT_TRUE(Sender(ann).Object().ActiveSelf()) << "the panel stays for another amount or a close";
    // Gives a message time to arrive, had one been sent; without the steps the check below would
    // pass in any case.
    r.h.Step(10);
    EXPECT_FALSE(Receiver(bob).Object().ActiveSelf());
}

// Guards against a second transfer replacing one that waits: both are credited, one after the other.
TEST(MoneyTransfer, TwoTransfersInARowAreBothCredited) {
    Room r;
    auto& ann = r.Add("Ann", 1000);
    auto& bob = r.Add("Bob", 0);
    r.OpenSend(ann, bob);
    r.Send(ann, "300");
    // The panel closes after each successful send, so it has to be opened again from the card.
    r.OpenSend(ann, bob);
    r.Send(ann, "200");
    EXPECT_EQ(Money(ann), 500);
    // The count leaves out the transfer on display: with 300 shown and 200 waiting it is 1.
    // Waiting for it makes sure both have arrived.
    ASSERT_TRUE(r.h.StepUntil([&] { return Receiver(bob).QueuedCount() == 1; }, 30));
    EXPECT_EQ(Receiver(bob).MoneyText()->text, "300");
    // Credits the transfer on display, then shows the next or closes the panel if none waits. Bob
    // goes from 0 to 300 and then to 500.
    Receiver(bob).ApplyAndClose();
    EXPECT_EQ(Money(bob), 300);
    EXPECT_TRUE(Receiver(bob).Object().ActiveSelf()) << "the second transfer shows next";
    EXPECT_EQ(Receiver(bob).MoneyText()->text, "200");
    Receiver(bob).ApplyAndClose();
    EXPECT_EQ(Money(bob), 500);
    EXPECT_FALSE(Receiver(bob).Object().ActiveSelf());
}

TEST(MoneyTransfer, ABlockedSendersMoneyAndBadPayloadsAreDropped) {
    Room r;
    auto& ann = r.Add("Ann", 0);
    auto& eve = r.Add("Eve", 1000);
    auto* net = NetworkManager::Instance(eve.App());
    // The content is an array with the amount as its one int32. Text in that place cannot be read
    // and is logged, whereas -500 reads well and must be refused for its sign.
    net->RaiseEvent(MONEY_SEND_MSG_CODE, std::vector<int>{Actor(ann)},
                    EventContent(mp::protocol::ValueArray{EventContent("many")}));
    net->RaiseEvent(MONEY_SEND_MSG_CODE, std::vector<int>{Actor(ann)},
                    EventContent(mp::protocol::ValueArray{EventContent(int32_t{-500})}));
    r.h.Step(10);
    EXPECT_TRUE(ann.App().GetLog().Contains("Can't parse money receive message. Error: "));
    EXPECT_FALSE(Receiver(ann).Object().ActiveSelf()) << "a negative amount would take money";

    // The message that follows is well formed and its amount positive, so only the block can keep
    // it from Ann. The steps after it give the panel time to open if the block failed.
    BlockController::Instance(ann.App())->BlockPlayer(Actor(eve));
    r.h.Step(5);
    net->RaiseEvent(MONEY_SEND_MSG_CODE, std::vector<int>{Actor(ann)},
                    EventContent(mp::protocol::ValueArray{EventContent(int32_t{500})}));
    r.h.Step(10);
    EXPECT_FALSE(Receiver(ann).Object().ActiveSelf());
    EXPECT_EQ(Money(ann), 0);
}

}  // namespace
}  // namespace game
