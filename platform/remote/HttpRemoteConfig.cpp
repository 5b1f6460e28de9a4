/*
 * Fetches settings over HTTP, keeps a copy of each good answer on disk and falls back to that copy
 * when a fetch fails. Both the answer and the copy go through the same parser, so callers receive
 * a JSON object or nothing.
 */
#include "platform/remote/HttpRemoteConfig.h"

#include "engine/core/Files.h"

namespace platform {

namespace {
std::optional<nlohmann::json> ParseObject(const std::string& text) {
    // The last argument turns exceptions off, so bad text comes back as a discarded value. Valid
    // JSON that is not an object, such as [1, 2], is refused as well.
    nlohmann::json values = nlohmann::json::parse(text, nullptr, false);
    if (values.is_discarded() || !values.is_object()) {
        return std::nullopt;
    }
    return values;
}
}  // namespace

HttpRemoteConfig::HttpRemoteConfig(HttpClient& http, std::string url, std::filesystem::path dataDir,
                                   engine::Log& log)
    : _http(http), _url(std::move(url)), _dataDir(std::move(dataDir)), _log(log) {}

void HttpRemoteConfig::Fetch(std::function<void(std::optional<nlohmann::json>)> done) {
    // The callback holds a plain this, so this object must still exist when the answer is
    // delivered.
    _http.Send(HttpRequest::Get(_url, {{"Accept", "application/json"}}), [this, done = std::move(done)](
                                                                             const HttpResponse& response) {
        std::optional<nlohmann::json> values;
        std::string failure;
        // A transport error brings its own text; an answer outside 200 to 299 has none, so its
        // status is reported instead.
        if (!response.Ok()) {
            failure = response.error.empty() ? "status " + std::to_string(response.status) : response.error;
        } else if (!(values = ParseObject(response.body))) {
            failure = "the answer is not a JSON object";
        }
        if (values) {
            _log.Info("Remote settings fetched.");
            // Failing to keep the copy is only logged: the fetched values are still good for this
            // run.
            if (!engine::WriteFileAtomically(CachePath(), values->dump(4))) {
                _log.Error("Remote settings cannot be kept in " + CachePath().string() + ".");
            }
            done(std::move(values));
            return;
        }
        // A failed fetch leaves the kept file untouched. An empty result here tells the caller to
        // go on with its built-in values.
        values = Cached();
        _log.Error("Remote settings could not be fetched (" + failure + "); " +
                   (values ? "using the copy kept from an earlier start." : "using the built-in values."));
        done(std::move(values));
    });
}

std::optional<nlohmann::json> HttpRemoteConfig::Cached() {
    const auto text = engine::ReadStoreFile(CachePath());
    // A missing copy is normal before the first good fetch and is not logged, unlike a broken one
    // below.
    if (!text) {
        return std::nullopt;
    }
    auto values = ParseObject(*text);
    if (!values) {
        _log.Error("The kept remote settings in " + CachePath().string() + " are broken; they are ignored.");
    }
    return values;
}

}  // namespace platform
