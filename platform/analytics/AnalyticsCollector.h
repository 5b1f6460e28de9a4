#pragma once

#include <cstddef>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/FrameSystem.h"
#include "engine/core/Log.h"
#include "platform/http/HttpClient.h"

namespace platform {

// Posts analytics events to an HTTP collector in batches: {"events": [...]} as JSON, once batchSize
// events wait or every flushSeconds of real time. A batch the collector does not take goes back in
// front of the queue for the next try; past maxQueued events the oldest are dropped (the data
// folder's file still has them).
class AnalyticsCollector final : public engine::IFrameSystem {
public:
    AnalyticsCollector(HttpClient& http, std::string url, engine::Log& log, std::size_t batchSize = 20,
                       float flushSeconds = 30, std::size_t maxQueued = 1000);

    void Add(nlohmann::ordered_json event);
    void Flush();  // posts what waits, unless a batch is already on its way

    void BeginFrame(engine::Application& app) override;
    void Tick(float realDt);

    std::size_t Queued() const { return _queued.size(); }
    bool IsPosting() const { return _posting; }  // a batch is on its way

private:
    void OnAnswer(std::deque<nlohmann::ordered_json> batch, const HttpResponse& response);
    void DropOverflow();

    HttpClient& _http;
    std::string _url;
    engine::Log& _log;
    std::size_t _batchSize;
    float _flushSeconds;
    std::size_t _maxQueued;
    float _sinceFlush = 0;
    bool _posting = false;
    bool _failureReported = false;  // one log line per run of failures
    std::deque<nlohmann::ordered_json> _queued;
};

}  // namespace platform
