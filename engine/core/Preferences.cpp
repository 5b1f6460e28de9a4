/*
 * Holds the preferences in three maps, one per value type, and mirrors them in a JSON file with
 * the sections "int", "float" and "string". Construction loads the file through ParsePrefs, which
 * accepts it as a whole or not at all. The setters keep a key in a single map and refuse values
 * the file could not hold, and Save writes out what Serialize produces.
 */
#include "engine/core/Preferences.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Collects the sections before any of them reaches the store, so a file that fails halfway leaves
// the store's maps untouched.
struct ParsedPrefs {
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;
};

// The file is JSON, which holds only UTF-8 text: a value that is not would stop every later save.
bool IsValidUtf8(const std::string& text) {
    // In its default mode dump throws on a byte sequence that is not UTF-8; the text it builds is
    // thrown away.
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// A whole number within int; a fraction or a number beyond the range is no value the store wrote.
std::optional<int> ReadInt(const nlohmann::json& value) {
    // The parser stores non-negative whole numbers as unsigned. They are checked first because
    // 18446744073709551615 read as a signed 64-bit value would turn into -1 and pass the range
    // test below.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                   ? std::optional(static_cast<int>(v))
                   : std::nullopt;
    }
    // A number written with a fraction, even 1.0, is a float to the parser and is refused here.
    if (!value.is_number_integer()) {
        return std::nullopt;
    }
    const auto v = value.get<std::int64_t>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()
               ? std::optional(static_cast<int>(v))
               : std::nullopt;
}

// A number a float holds as a finite value.
std::optional<float> ReadFloat(const nlohmann::json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double v = value.get<double>();
    // Compared as a double before narrowing: 1e39 is finite as a double but beyond the largest
    // float, about 3.4e38. Whole numbers are accepted too, so 2 reads as 2.0.
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()
               ? std::optional(static_cast<float>(v))
               : std::nullopt;
}

// Every value of the section read with `read`; nothing when one does not fit its type.
template <typename T, typename Read>
std::optional<std::map<std::string, T>> ReadSection(const nlohmann::json& section, Read read) {
    if (!section.is_object()) {
        return std::nullopt;
    }
    std::map<std::string, T> values;
    for (const auto& [key, value] : section.items()) {
        const std::optional<T> v = read(value);
        // One bad entry rejects the section, and with it the whole file, rather than dropping a
        // single preference silently.
        if (!v) {
            return std::nullopt;
        }
        values.emplace(key, *v);
    }
    return values;
}

std::optional<ParsedPrefs> ParsePrefs(const std::string& text) {
    // With exceptions turned off, malformed text yields a discarded value instead of a throw.
    const auto root = nlohmann::json::parse(text, nullptr, false);
    // root is const, and operator[] on a const object requires the key to exist, so the three
    // sections are checked before they are looked up. An empty section must still be present as
    // {}.
    if (root.is_discarded() || !root.is_object() || !root.contains("int") || !root.contains("float") ||
        !root.contains("string")) {
        return std::nullopt;
    }
    auto ints = ReadSection<int>(root["int"], ReadInt);
    auto floats = ReadSection<float>(root["float"], ReadFloat);
    auto strings = ReadSection<std::string>(root["string"], [](const nlohmann::json& v) {
        return v.is_string() ? std::optional(v.get<std::string>()) : std::nullopt;
    });
    if (!ints || !floats || !strings) {
        return std::nullopt;
    }
    return ParsedPrefs{std::move(*ints), std::move(*floats), std::move(*strings)};
}
}  // namespace

Preferences::Preferences(std::filesystem::path dataDir, Log& log)
    : _path(std::move(dataDir) / FileName), _log(log) {
    Load();
}

void Preferences::Load() {
    std::error_code error;
    // A missing file is the normal first start: the maps stay empty and nothing is logged.
    if (!std::filesystem::exists(_path, error)) {
        return;
    }
    const auto text = ReadStoreFile(_path);
    const auto parsed = text ? ParsePrefs(*text) : std::nullopt;
    if (!parsed) {
        // Moved now because the next Save would replace whatever lies at _path.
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
    // Dropping the key from the other maps keeps one type per key; otherwise GetFloat could still
    // return an old value after SetInt.
    _floats.erase(key);
    _strings.erase(key);
    _ints[key] = value;
}

void Preferences::SetFloat(const std::string& key, float value) {
    // The file has no form for NaN or infinity; one would make the whole store unreadable.
    if (!std::isfinite(value)) {
        // Leaving before the erases keeps whatever value the key had.
        _log.Error("Preference " + key + " was not set: its value is not a finite number.");
        return;
    }
    _ints.erase(key);
    _strings.erase(key);
    _floats[key] = value;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    // Tested before anything is erased, so a refused text leaves the old value in place.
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
    // Floats widen to double here and narrow back to the same value on load, though the file shows
    // 0.1f as 0.10000000149011612.
    root["float"] = _floats;
    root["string"] = _strings;
    return root.dump(1);
}

bool Preferences::Save() {
    // A failed save leaves the maps as they are, so Save can be called again later.
    if (!WriteFileAtomically(_path, Serialize())) {
        _log.Error("Preferences could not be saved to " + _path.string());
        return false;
    }
    return true;
}

}  // namespace engine
