/*
 * Exercises Event and Connection, above all what happens when handlers are added or removed while
 * the event is firing. Handlers run in the order they were added. There are two ways to subscribe:
 * Subscribe returns a Connection that ends the subscription when it is destroyed, while Add ties a
 * handler to an owner's address, to be taken off with RemoveOne. Most tests count calls or record
 * them in a list and compare the result after one or two firings.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

TEST(Event, HandlerAddedWhileFiringWaitsForTheNextFiring) {
    engine::Event<int> event;
    Calls calls;
    std::vector<engine::Connection> keep;
    keep.push_back(event.Subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        // The size check makes the handler subscribe only once. `keep` also holds the connections,
        // as dropping one would end its subscription at once.
        if (keep.size() == 1) {
            keep.push_back(event.Subscribe([&](int w) { calls.push_back("added " + std::to_string(w)); }));
        }
    }));
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_EQ(calls, (Calls{"first 1", "first 2", "added 2"}));
}

TEST(Event, HandlerRemovedWhileFiringIsNotCalled) {
    engine::Event<> event;
    Calls calls;
    // Declared before the first handler, which captures it by reference, and assigned only
    // afterwards. By the time the event fires it refers to the second subscription.
    engine::Connection second;
    auto first = event.Subscribe([&] {
        calls.push_back("first");
        second.Disconnect();
    });
    second = event.Subscribe([&] { calls.push_back("second"); });
    auto third = event.Subscribe([&] { calls.push_back("third"); });
    event.Invoke();
    EXPECT_EQ(calls, (Calls{"first", "third"}));
    EXPECT_EQ(event.Count(), 2u);
}

// The handler ends its own subscription from inside its call. That call must finish normally, and
// the second firing must find nothing to run.
TEST(Event, HandlerMayRemoveItselfWhileRunning) {
    engine::Event<> event;
    int runs = 0;
    engine::Connection self;
    self = event.Subscribe([&] {
        ++runs;
        self.Disconnect();
    });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(runs, 1);
}

TEST(Event, RemoveOneUndoesOneSubscriptionOfTheOwner) {
    engine::Event<> event;
    int owner = 0;
    int other = 0;
    int calls = 0;
    event.Add(&owner, [&] { ++calls; });
    event.Add(&owner, [&] { ++calls; });
    event.Add(&other, [&] { calls += 100; });
    // Takes away one of the owner's two handlers, so the firing gives 1 + 100 = 101. The other
    // owner's handler is untouched throughout.
    event.RemoveOne(&owner);
    event.Invoke();
    EXPECT_EQ(calls, 101);
    event.RemoveOne(&owner);
    event.RemoveOne(&owner);  // nothing left to remove: no effect
    calls = 0;
    event.Invoke();
    EXPECT_EQ(calls, 100);
}

// The connection may be asked or disconnected after the event is gone: it reports that it is no
// longer connected, and disconnecting does nothing.
TEST(Event, ConnectionOutlivingItsEventIsHarmless) {
    engine::Connection connection;
    {
        engine::Event<> event;
        connection = event.Subscribe([] {});
        EXPECT_TRUE(connection.Connected());
    }
    EXPECT_FALSE(connection.Connected());
    connection.Disconnect();
}

TEST(Event, ScopedConnectionDisconnectsOnDestruction) {
    engine::Event<> event;
    int calls = 0;
    {
        auto connection = event.Subscribe([&] { ++calls; });
        event.Invoke();
    }
    event.Invoke();
    EXPECT_EQ(calls, 1);
}

// Guards against an owner subscribed several times that unsubscribes once per call being called
// fewer times and staying subscribed.
TEST(Event, OwnerUnsubscribingOncePerCallIsCalledForEachSubscription) {
    engine::Event<> event;
    int owner = 0;
    int other = 0;
    int calls = 0;
    int otherCalls = 0;
    const auto unsubscribeOnce = [&] {
        ++calls;
        event.RemoveOne(&owner);
    };
    // Each call removes one entry of the same owner in the middle of the firing, and all three
    // must still run. If RemoveOne took the last entry, the first call would cancel the third and
    // the second would remove itself, leaving two calls and one stale subscription.
    event.Add(&owner, unsubscribeOnce);
    event.Add(&other, [&] { ++otherCalls; });
    event.Add(&owner, unsubscribeOnce);
    event.Add(&owner, unsubscribeOnce);
    event.Invoke();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(otherCalls, 1);
    EXPECT_EQ(event.Count(), 1u) << "only the other owner is left";
}

}  // namespace
