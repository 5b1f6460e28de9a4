#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/MainThreadQueue.h"

namespace engine {
class Application;
}

namespace platform {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;             // http:// or https:// (TLS through OpenSSL)
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // POST only
    std::string contentType = "application/json";
    int timeoutSeconds = 10;  // for connecting and for each read

    static HttpRequest Get(std::string url, std::vector<std::pair<std::string, std::string>> headers = {}) {
        HttpRequest r;
        r.url = std::move(url);
        r.headers = std::move(headers);
        return r;
    }
    static HttpRequest Post(std::string url, std::string body, std::string contentType = "application/json") {
        HttpRequest r;
        r.method = "POST";
        r.url = std::move(url);
        r.body = std::move(body);
        r.contentType = std::move(contentType);
        return r;
    }
};

struct HttpResponse {
    int status = 0;     // 0 when no answer came
    std::string body;   // the bytes as received
    std::string error;  // why no answer came; empty when one did

    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

// An http(s) address split into what the connection needs and what the request asks.
struct ParsedUrl {
    std::string origin;  // scheme, host and port: "https://example.com:8443"
    std::string target;  // path and query: "/v4/x?y=1"; "/" when empty
};
std::optional<ParsedUrl> ParseUrl(const std::string& url);

// Performs one request on the calling thread: for tools and the worker below.
HttpResponse PerformRequest(const HttpRequest& request);

// The one HTTP client of an application: requests run one after another on a worker thread and each
// answer is handed to the frame thread through the application's queue, where `done` runs. Nothing
// blocks a frame. Destroying the client stops the request in flight and drops every answer not yet
// delivered.
class HttpClient {
public:
    using RequestId = std::uint64_t;
    using Done = std::function<void(const HttpResponse&)>;

    explicit HttpClient(engine::MainThreadQueue& queue);
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient();

    RequestId Send(HttpRequest request, Done done);
    // Its `done` will not run; a request already in flight still completes on the worker.
    void Cancel(RequestId id);

private:
    struct Job {
        RequestId id;
        HttpRequest request;
        Done done;
    };
    struct Shared {
        std::mutex mutex;
        std::set<RequestId> cancelled;
        bool closed = false;  // the client is gone: deliver nothing more
    };
    void Run();

    engine::MainThreadQueue& _queue;
    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _stopping = false;
    RequestId _nextId = 1;
    std::thread _worker;
};

// The application's client, with its worker started on first use.
HttpClient& HttpClientOf(engine::Application& app);

}  // namespace platform
