/*
 * Turns each analytics event into one JSON line, appends it to a file in the data folder and
 * passes the same JSON object on to a listener. The file is opened anew for each event, so nothing
 * stays open between calls, and its size is checked first so that a full file moves aside before
 * the append.
 */
#include "platform/analytics/AnalyticsFile.h"

#include <fstream>

namespace platform {

AnalyticsFile::AnalyticsFile(std::filesystem::path folder, const engine::IClock& clock, engine::Log& log,
                             std::uintmax_t maxBytes, int keptFiles)
    : _folder(std::move(folder)), _clock(clock), _log(log), _maxBytes(maxBytes), _keptFiles(keptFiles) {}

std::filesystem::path AnalyticsFile::RotatedPath(int index) const {
    return _folder / ("Analytics." + std::to_string(index) + ".jsonl");
}

nlohmann::ordered_json AnalyticsFile::ToJson(const std::string& time, const std::string& name,
                                             const std::optional<AnalyticParams>& params) {
    nlohmann::ordered_json line;
    line["time"] = time;
    line["event"] = name;
    if (params) {
        nlohmann::ordered_json map = nlohmann::ordered_json::object();
        for (const auto& [key, value] : *params) {
            // The visitor stores the variant's own type, so an int stays a JSON number and a
            // string stays a string. The init-capture names the key because structured bindings
            // may not be captured by reference in every compiler.
            std::visit([&, &k = key](const auto& v) { map[k] = v; }, value);
        }
        line["params"] = std::move(map);
    }
    return line;
}

void AnalyticsFile::SendEvent(const std::string& name, const std::optional<AnalyticParams>& params) {
    const nlohmann::ordered_json line = ToJson(_clock.UtcNow().ToString(), name, params);
    // Invalid UTF-8 in a name or value becomes a replacement character; the default handler would
    // throw out of SendEvent.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::error_code error;
    std::filesystem::create_directories(_folder, error);
    RotateIfFull(text.size());
    std::ofstream out(Path(), std::ios::app | std::ios::binary);
    out << text;
    if (!out && !_reportedFailure) {
        _reportedFailure = true;
        _log.Error("Analytics events cannot be written to " + Path().string() + ".");
    }
    // Runs whether or not the write succeeded, so a full disk does not hold events back from the
    // listener.
    if (_listener) {
        _listener(line);
    }
}

void AnalyticsFile::RotateIfFull(std::uintmax_t nextLineBytes) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(Path(), error);
    // A file size that cannot be read, as before the first event, means there is nothing to
    // rotate. With a limit of 100, a file of 90 bytes still takes a line of 10, but a line of 11
    // rotates it.
    if (error || size + nextLineBytes <= _maxBytes) {
        return;
    }
    std::filesystem::remove(RotatedPath(_keptFiles), error);
    // Goes from the oldest down so that no rename lands on a file still to be moved: with three
    // kept, 3 is removed, then 2 becomes 3, 1 becomes 2 and the live file becomes 1.
    for (int i = _keptFiles - 1; i >= 1; --i) {
        std::filesystem::rename(RotatedPath(i), RotatedPath(i + 1), error);
    }
    std::filesystem::rename(Path(), _keptFiles > 0 ? RotatedPath(1) : Path(), error);
    if (_keptFiles == 0) {
        std::filesystem::remove(Path(), error);
    }
}

}  // namespace platform
