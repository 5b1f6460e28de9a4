/*
 * Runs HTTP requests in the order they were sent on one worker thread and brings each answer back
 * through the main-thread queue. Two locks divide the state: the client's own mutex guards the job
 * list and the stop flag, while a shared block holds the cancelled ids and the closed flag. Queued
 * answers co-own that block, so they can still consult it after the client is destroyed.
 */
#include "platform/http/HttpClient.h"

#include <httplib.h>

#include "engine/app/Application.h"

namespace platform {

std::optional<ParsedUrl> ParseUrl(const std::string& url) {
    std::size_t schemeEnd = std::string::npos;
    for (const char* scheme : {"http://", "https://"}) {
        if (url.rfind(scheme, 0) == 0) {
            schemeEnd = std::char_traits<char>::length(scheme);
        }
    }
    if (schemeEnd == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t pathStart = url.find_first_of("/?#", schemeEnd);
    ParsedUrl parsed;
    parsed.origin = url.substr(0, pathStart);
    if (parsed.origin.size() == schemeEnd) {
        return std::nullopt;  // no host
    }
    parsed.target = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    if (const std::size_t fragment = parsed.target.find('#'); fragment != std::string::npos) {
        parsed.target.erase(fragment);
    }
    if (parsed.target.empty() || parsed.target[0] != '/') {
        parsed.target.insert(0, "/");
    }
    return parsed;
}

HttpResponse PerformRequest(const HttpRequest& request) {
    HttpResponse response;
    const auto parsed = ParseUrl(request.url);
    if (!parsed) {
        response.error = "not an http:// or https:// address";
        return response;
    }
    httplib::Client client(parsed->origin);
    client.set_connection_timeout(request.timeoutSeconds, 0);
    client.set_read_timeout(request.timeoutSeconds, 0);
    client.set_write_timeout(request.timeoutSeconds, 0);
    client.set_follow_location(true);
    httplib::Headers headers(request.headers.begin(), request.headers.end());
    const httplib::Result result =
        request.method == "POST" ? client.Post(parsed->target, headers, request.body, request.contentType)
                                 : client.Get(parsed->target, headers);
    // No result means that no answer came at all. An answer such as 404 passes this test, and its
    // status and body go to the caller.
    if (!result) {
        response.error = httplib::to_string(result.error());
        return response;
    }
    response.status = result->status;
    response.body = result->body;
    return response;
}

HttpClient& HttpClientOf(engine::Application& app) {
    return app.Services().Owned<HttpClient>([&] { return std::make_unique<HttpClient>(app.Queue()); });
}

// The thread starts inside the initializer list, so _worker must stay the last member: Run uses
// the mutex, the job list and the shared block at once.
HttpClient::HttpClient(engine::MainThreadQueue& queue) : _queue(queue), _worker([this] { Run(); }) {}

// Closing the shared block first keeps answers already in the queue from calling their callbacks.
// Jobs not yet started are then dropped without a callback, and the join waits until a request in
// flight has returned or timed out.
HttpClient::~HttpClient() {
    {
        std::lock_guard lock(_shared->mutex);
        _shared->closed = true;
    }
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _jobs.clear();
    }
    _wake.notify_all();
    _worker.join();
}

HttpClient::RequestId HttpClient::Send(HttpRequest request, Done done) {
    std::lock_guard lock(_mutex);
    const RequestId id = _nextId++;
    _jobs.push_back(Job{id, std::move(request), std::move(done)});
    _wake.notify_one();
    return id;
}

void HttpClient::Cancel(RequestId id) {
    std::lock_guard lock(_shared->mutex);
    _shared->cancelled.insert(id);
}

void HttpClient::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            // The predicate covers a job or a stop that arrived before the wait began, as well as
            // spurious wakeups.
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) {
                return;
            }
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        // Performed with no lock held, so Send and Cancel do not wait for the network.
        auto response = std::make_shared<HttpResponse>(PerformRequest(job.request));
        std::lock_guard lock(_shared->mutex);
        if (_shared->closed) {
            return;
        }
        // The check runs again on the frame thread: a Cancel may come while the answer waits there.
        _queue.Post([shared = _shared, id = job.id, done = std::move(job.done), response] {
            {
                std::lock_guard deliveryLock(shared->mutex);
                // The erase both tests for the cancellation and forgets it, as an id is delivered
                // at most once.
                if (shared->closed || shared->cancelled.erase(id) > 0) {
                    return;
                }
            }
            // Called after the lock is released, so the callback may itself call Cancel, which
            // takes the same non-recursive mutex.
            done(*response);
        });
    }
}

}  // namespace platform
