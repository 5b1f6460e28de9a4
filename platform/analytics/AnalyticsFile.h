#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "platform/analytics/AnalyticsService.h"

namespace platform {

// Analytics events as JSON lines in the data folder: {"time", "event", "params"} per line, the
// parameters in the order sent. Past maxBytes the file moves to ".1" (the older ones to ".2", ...),
// keeping keptFiles old files. Each written line is also handed to the listener (the collector).
class AnalyticsFile final : public IAnalyticsService {
public:
    static constexpr const char* FileName = "Analytics.jsonl";

    AnalyticsFile(std::filesystem::path folder, const engine::IClock& clock, engine::Log& log,
                  std::uintmax_t maxBytes = 1 << 20, int keptFiles = 3);

    void SendEvent(const std::string& name, const std::optional<AnalyticParams>& params) override;
    void SetListener(std::function<void(const nlohmann::ordered_json&)> listener) {
        _listener = std::move(listener);
    }

    std::filesystem::path Path() const { return _folder / FileName; }
    std::filesystem::path RotatedPath(int index) const;

    static nlohmann::ordered_json ToJson(const std::string& time, const std::string& name,
                                         const std::optional<AnalyticParams>& params);

private:
    void RotateIfFull(std::uintmax_t nextLineBytes);

    std::filesystem::path _folder;
    const engine::IClock& _clock;
    engine::Log& _log;
    std::uintmax_t _maxBytes;
    int _keptFiles;
    bool _reportedFailure = false;  // a broken folder is logged once, not per event
    std::function<void(const nlohmann::ordered_json&)> _listener;
};

}  // namespace platform
