#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

namespace platform {

// Where remote settings come from. Fetch answers once, on the frame thread: the values (a JSON
// object), or nothing when neither the service nor a cached copy could give any.
class IRemoteConfigSource {
public:
    virtual ~IRemoteConfigSource() = default;
    virtual void Fetch(std::function<void(std::optional<nlohmann::json>)> done) = 0;
};

}  // namespace platform
