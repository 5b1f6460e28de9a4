#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "platform/http/HttpClient.h"
#include "platform/remote/RemoteConfigSource.h"

namespace platform {

// Remote settings as a JSON object fetched by an HTTP GET. A good answer is kept in the data folder;
// when a later fetch fails, that copy answers instead.
class HttpRemoteConfig final : public IRemoteConfigSource {
public:
    static constexpr const char* CacheFileName = "RemoteSettings.json";

    HttpRemoteConfig(HttpClient& http, std::string url, std::filesystem::path dataDir, engine::Log& log);

    void Fetch(std::function<void(std::optional<nlohmann::json>)> done) override;

    std::filesystem::path CachePath() const { return _dataDir / CacheFileName; }
    // The copy kept from an earlier good answer; nothing when there is none or it is broken.
    std::optional<nlohmann::json> Cached();

private:
    HttpClient& _http;
    std::string _url;
    std::filesystem::path _dataDir;
    engine::Log& _log;
};

}  // namespace platform
