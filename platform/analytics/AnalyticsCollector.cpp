/*
 * Gathers events in a queue and posts them as JSON in batches, one request at a time. Add starts a
 * post when a batch is full and Tick when enough time has passed; OnAnswer then sends the next
 * full batch or puts a refused one back. The queue runs from oldest to newest, and beyond its
 * limit the oldest events are lost.
 */
#include "platform/analytics/AnalyticsCollector.h"

#include "engine/app/Application.h"

namespace platform {

AnalyticsCollector::AnalyticsCollector(HttpClient& http, std::string url, engine::Log& log,
                                       std::size_t batchSize, float flushSeconds, std::size_t maxQueued)
    : _http(http),
      _url(std::move(url)),
      _log(log),
      _batchSize(batchSize),
      _flushSeconds(flushSeconds),
      _maxQueued(maxQueued) {}

void AnalyticsCollector::Add(nlohmann::ordered_json event) {
    _queued.push_back(std::move(event));
    DropOverflow();
    if (_queued.size() >= _batchSize) {
        Flush();
    }
}

void AnalyticsCollector::BeginFrame(engine::Application& app) {
    Tick(app.Time().unscaledDeltaTime);
}

void AnalyticsCollector::Tick(float realDt) {
    _sinceFlush += realDt;
    if (_sinceFlush >= _flushSeconds && !_queued.empty()) {
        Flush();
    }
}

void AnalyticsCollector::Flush() {
    // While a request is under way the timer is left running, so a flush that came due meanwhile
    // goes out on the first Tick after the answer.
    if (_posting || _queued.empty()) {
        return;
    }
    _sinceFlush = 0;
    std::deque<nlohmann::ordered_json> batch;
    // With a batch size of 10 and 25 waiting, 10 go now, OnAnswer sends 10 more, and the last 5
    // wait for the timer or for more events.
    while (!_queued.empty() && batch.size() < _batchSize) {
        batch.push_back(std::move(_queued.front()));
        _queued.pop_front();
    }
    nlohmann::ordered_json body;
    body["events"] = nlohmann::ordered_json::array();
    for (const auto& event : batch) {
        body["events"].push_back(event);
    }
    // Set before Send, so that an answer arriving during the call is not overwritten and posting
    // does not stay blocked.
    _posting = true;
    // Invalid UTF-8 in an event is replaced; by default dump would throw.
    _http.Send(HttpRequest::Post(_url, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)),
               [this, batch = std::move(batch)](const HttpResponse& response) mutable {
                   OnAnswer(std::move(batch), response);
               });
}

void AnalyticsCollector::OnAnswer(std::deque<nlohmann::ordered_json> batch, const HttpResponse& response) {
    _posting = false;
    if (response.Ok()) {
        _failureReported = false;
        if (_queued.size() >= _batchSize) {
            Flush();
        }
        return;
    }
    // One line per run of failures; the next success allows a new one.
    if (!_failureReported) {
        _failureReported = true;
        _log.Error("The analytics collector did not take " + std::to_string(batch.size()) + " events (" +
                   (response.error.empty() ? "status " + std::to_string(response.status) : response.error) +
                   "); they are sent again later.");
    }
    // Walking backwards keeps the order: for a, b, c it pushes c, b, a, which leaves a in front,
    // ahead of events added meanwhile.
    for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
        _queued.push_front(std::move(*it));
    }
    // The returned events are the oldest, so they are the first to go if the queue filled up
    // during the request.
    DropOverflow();
}

void AnalyticsCollector::DropOverflow() {
    while (_queued.size() > _maxQueued) {
        _queued.pop_front();
    }
}

}  // namespace platform
