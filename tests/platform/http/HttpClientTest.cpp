/*
 * Checks the splitting of URLs and the path of a request through the HTTP client. A request goes
 * out with a callback, is answered by a loopback server or fails, and its callback runs when the
 * test pumps the main-thread queue. Failures take the same path as answers, so a caller gets a
 * response object either way. The last test covers the two cases where the callback must stay
 * silent: a cancelled request and a client that has been destroyed.
 */
#include "platform/http/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/LoopbackHttpServer.h"

namespace platform {
namespace {

// Runs the queue until the answers arrived; the worker answers a loopback request in milliseconds.
bool DeliverUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        queue.RunPending();
        std::this_thread::yield();
    }
    // Asked once more because the last pump may have delivered the awaited answer just as the time
    // ran out.
    return done();
}

TEST(ParseUrl, SplitsOriginFromTargetAndRefusesOtherSchemes) {
    struct Case {
        const char* url;
        std::optional<ParsedUrl> expected;
    };
    const Case cases[] = {
        {"https://sheets.example.com/v4/spreadsheets/x/values/A2:D",
         ParsedUrl{"https://sheets.example.com", "/v4/spreadsheets/x/values/A2:D"}},
        {"http://127.0.0.1:8080", ParsedUrl{"http://127.0.0.1:8080", "/"}},
        {"http://host?q=1#frag", ParsedUrl{"http://host", "/?q=1"}},
        {"ftp://host/file", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"https://", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto parsed = ParseUrl(c.url);
        // Stops on a mismatch, so below it a parsed value implies an expected one and both can be
        // dereferenced.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->origin, c.expected->origin);
            EXPECT_EQ(parsed->target, c.expected->target);
        }
    }
}

TEST(HttpClient, AnswersReachTheFrameThreadWithStatusHeadersAndBody) {
    testsupport::LoopbackHttpServer server;
    // Echoes a request header into the body, so one answer proves that the header went out and the
    // body came back.
    server.Server().Get("/config", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("{\"key\":\"" + req.get_header_value("X-Test") + "\"}", "application/json");
    });
    server.Server().Post("/events", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 202;
        res.set_content(std::to_string(req.body.size()), "text/plain");
    });
    server.Start();

    engine::MainThreadQueue queue;
    HttpClient client(queue);
    std::vector<HttpResponse> answers;
    const auto frameThread = std::this_thread::get_id();
    bool onFrameThread = true;
    auto record = [&](const HttpResponse& r) {
        // Once false it stays false, so a single callback on another thread fails the test even if
        // later ones are right.
        onFrameThread = onFrameThread && std::this_thread::get_id() == frameThread;
        answers.push_back(r);
    };
    client.Send(HttpRequest::Get(server.Url("/config"), {{"X-Test", "abc"}}), record);
    client.Send(HttpRequest::Post(server.Url("/events"), "12345"), record);
    client.Send(HttpRequest::Get(server.Url("/missing")), record);
    // Nothing is expected to listen on port 1, so the connection is refused. The next request
    // fails by its scheme; both must still call back, which makes five answers.
    client.Send(HttpRequest::Get("http://127.0.0.1:1/closed"), record);
    client.Send(HttpRequest::Get("gopher://old"), record);
    ASSERT_TRUE(DeliverUntil(queue, [&] { return answers.size() == 5; }));
    EXPECT_TRUE(onFrameThread);

    // The checks go by index, so they also require the answers in the order of sending. A 404 is a
    // real answer that is not Ok; status 0 means no HTTP answer came, and the error text tells
    // why.
    EXPECT_TRUE(answers[0].Ok());
    EXPECT_EQ(answers[0].body, "{\"key\":\"abc\"}");
    EXPECT_EQ(answers[1].status, 202);
    EXPECT_EQ(answers[1].body, "5");
    EXPECT_EQ(answers[2].status, 404);
    EXPECT_FALSE(answers[2].Ok());
    EXPECT_EQ(answers[3].status, 0);
    EXPECT_FALSE(answers[3].error.empty()) << "a refused connection says why";
    EXPECT_FALSE(answers[4].error.empty());
}

TEST(HttpClient, ACancelledRequestIsNeverAnsweredAndClosingDropsTheRest) {
    testsupport::LoopbackHttpServer server;
    server.Server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        // The delay keeps a request under way while the test cancels it or destroys the client.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        res.set_content("late", "text/plain");
    });
    server.Start();
    engine::MainThreadQueue queue;
    // Lives outside the client's block because the callbacks refer to it and it is read after the
    // client is gone.
    int answered = 0;
    {
        HttpClient client(queue);
        const auto first =
            client.Send(HttpRequest::Get(server.Url("/slow")), [&](const HttpResponse&) { ++answered; });
        client.Cancel(first);
        client.Send(HttpRequest::Get(server.Url("/slow")), [&](const HttpResponse&) { ++answered; });
        // Of the two requests sent so far only the second may answer, so a count of 1 shows that
        // it got through despite the cancelled one ahead of it.
        ASSERT_TRUE(DeliverUntil(queue, [&] { return answered == 1; }));
        client.Send(HttpRequest::Get(server.Url("/slow")), [&](const HttpResponse&) { ++answered; });
    }
    // Pumps once more after the client's end: an answer still waiting in the queue would run here
    // and raise the count.
    queue.RunPending();
    EXPECT_EQ(answered, 1) << "only the request neither cancelled nor outlived by its client";
}

}  // namespace
}  // namespace platform
