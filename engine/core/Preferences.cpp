#include "engine/core/Preferences.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
struct ParsedPrefs {
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;
};

// The file is JSON, which holds only UTF-8 text: a value that is not would stop every later save.
bool IsValidUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

std::optional<ParsedPrefs> ParsePrefs(const std::string& text) {
    try {
        const auto root = nlohmann::json::parse(text);
        ParsedPrefs parsed;
        parsed.ints = root.at("int").get<std::map<std::string, int>>();
        parsed.floats = root.at("float").get<std::map<std::string, float>>();
        parsed.strings = root.at("string").get<std::map<std::string, std::string>>();
        return parsed;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}
}  // namespace

Preferences::Preferences(std::filesystem::path dataDir, Log& log)
    : _path(std::move(dataDir) / FileName), _log(log) {
    Load();
}

void Preferences::Load() {
    std::error_code error;
    if (!std::filesystem::exists(_path, error)) {
        return;
    }
    const auto text = ReadWholeFile(_path);
    const auto parsed = text ? ParsePrefs(*text) : std::nullopt;
    if (!parsed) {
        const auto aside = MoveAside(_path);
        _log.Error("Preferences file " + _path.string() + " is unreadable; kept as " +
                   (aside ? aside->string() : std::string("(could not move)")) + ", starting from defaults.");
        return;
    }
    _ints = parsed->ints;
    _floats = parsed->floats;
    _strings = parsed->strings;
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    const auto it = _ints.find(key);
    return it == _ints.end() ? defaultValue : it->second;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    const auto it = _floats.find(key);
    return it == _floats.end() ? defaultValue : it->second;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto it = _strings.find(key);
    return it == _strings.end() ? defaultValue : it->second;
}

bool Preferences::HasKey(const std::string& key) const {
    return _ints.contains(key) || _floats.contains(key) || _strings.contains(key);
}

void Preferences::SetInt(const std::string& key, int value) {
    _floats.erase(key);
    _strings.erase(key);
    _ints[key] = value;
}

void Preferences::SetFloat(const std::string& key, float value) {
    // The file has no form for NaN or infinity; one would make the whole store unreadable.
    if (!std::isfinite(value)) {
        _log.Error("Preference " + key + " was not set: its value is not a finite number.");
        return;
    }
    _ints.erase(key);
    _strings.erase(key);
    _floats[key] = value;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    if (!IsValidUtf8(value)) {
        _log.Error("Preference " + key + " was not set: its text is not valid UTF-8.");
        return;
    }
    _ints.erase(key);
    _floats.erase(key);
    _strings[key] = value;
}

void Preferences::DeleteKey(const std::string& key) {
    _ints.erase(key);
    _floats.erase(key);
    _strings.erase(key);
}

void Preferences::DeleteAll() {
    _ints.clear();
    _floats.clear();
    _strings.clear();
}

std::string Preferences::Serialize() const {
    nlohmann::json root;
    root["int"] = _ints;
    root["float"] = _floats;
    root["string"] = _strings;
    return root.dump(1);
}

bool Preferences::Save() {
    if (!WriteFileAtomically(_path, Serialize())) {
        _log.Error("Preferences could not be saved to " + _path.string());
        return false;
    }
    return true;
}

}  // namespace engine
