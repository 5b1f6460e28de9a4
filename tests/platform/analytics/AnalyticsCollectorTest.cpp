/*
 * Runs the analytics sender against an HTTP server on loopback and checks what makes a batch
 * leave: enough events, enough time on the timer, a flush, and another flush after a refusal. The
 * server's handler records accepted batches, while answers travel back through the main-thread
 * queue. The test therefore has to keep pumping that queue, or the sender would not learn that a
 * post has ended. The handler and the test run on different threads, hence the mutex around the
 * batches and the atomic status.
 */
#include "platform/analytics/AnalyticsCollector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>

#include "support/LoopbackHttpServer.h"

namespace platform {
namespace {

struct Collector {
    testsupport::LoopbackHttpServer server;
    std::mutex mutex;
    std::vector<nlohmann::json> batches;
    std::atomic<int> status = 200;

    Collector() {
        server.Server().Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            res.status = status;
            // A refused post leaves no trace here, so Count() tells accepted batches, not
            // attempts.
            if (status == 200) {
                batches.push_back(nlohmann::json::parse(req.body));
            }
        });
        server.Start();
    }
    std::size_t Count() {
        std::lock_guard lock(mutex);
        return batches.size();
    }
};

bool DeliverUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline turns an answer that never comes into a failed assertion instead of a hang.
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        queue.RunPending();
        std::this_thread::yield();
    }
    return done();
}

nlohmann::ordered_json Event(int i) {
    nlohmann::ordered_json e;
    e["event"] = "Location purchase";
    e["params"] = {{"LocationId", i}};
    return e;
}

TEST(AnalyticsCollector, PostsFullBatchesAndOnTheTimerAndRetriesWhatTheCollectorRefused) {
    Collector collector;
    engine::MainThreadQueue queue;
    HttpClient http(queue);
    engine::Log log;
    AnalyticsCollector sender(http, collector.server.Url("/events"), log, 3, 30, 5);

    for (int i = 0; i < 3; ++i) {
        sender.Add(Event(i));
    }
    // The batch is recorded before its answer is delivered, so the count alone would let the next
    // step start during a post.
    ASSERT_TRUE(DeliverUntil(queue, [&] { return collector.Count() == 1 && !sender.IsPosting(); }))
        << "a full batch goes at once";
    EXPECT_EQ(collector.batches[0]["events"].size(), 3u);
    EXPECT_EQ(collector.batches[0]["events"][2]["params"]["LocationId"], 2);

    sender.Add(Event(3));
    sender.Tick(29);
    queue.RunPending();
    EXPECT_EQ(collector.Count(), 1u);
    // 29 + 1.5 = 30.5 passes the interval of 30 given to the constructor; 29 alone did not.
    sender.Tick(1.5f);
    ASSERT_TRUE(DeliverUntil(queue, [&] { return collector.Count() == 2 && !sender.IsPosting(); }))
        << "the timer sends what waits";

    collector.status = 503;
    sender.Add(Event(4));
    sender.Flush();
    // A refusal shows in two places: the event is back in the queue and one error is logged.
    ASSERT_TRUE(DeliverUntil(queue, [&] { return sender.Queued() == 1 && log.Errors().size() == 1; }));
    collector.status = 200;
    sender.Flush();
    ASSERT_TRUE(DeliverUntil(queue, [&] { return collector.Count() == 3 && !sender.IsPosting(); }));
    EXPECT_EQ(collector.batches[2]["events"][0]["params"]["LocationId"], 4)
        << "the refused event, sent again";

    collector.status = 503;
    for (int i = 0; i < 8; ++i) {
        sender.Add(Event(10 + i));
        queue.RunPending();
    }
    EXPECT_LE(sender.Queued(), 5u) << "the queue stays bounded while the collector refuses";
}

}  // namespace
}  // namespace platform
