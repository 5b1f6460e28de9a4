#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

using AnalyticValue = std::variant<int, std::string>;
using AnalyticParams = std::vector<std::pair<std::string, AnalyticValue>>;  // in the order sent

// An analytics service for named custom events; an event without a parameter map passes nothing.
class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    virtual void SendEvent(const std::string& name, const std::optional<AnalyticParams>& params) = 0;
};

}  // namespace platform
