#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace engine {

class Log;

// The device's key-value preferences store: int, float and string values in one file per data
// folder. Set... changes memory only; Save writes the whole store to disk (temporary file, rename).
// A key holds one type at a time: setting it as another type replaces it.
class Preferences {
public:
    static constexpr const char* FileName = "prefs.json";

    // Loads the file from dataDir. An unreadable or malformed file is logged, moved aside and
    // replaced by an empty store.
    Preferences(std::filesystem::path dataDir, Log& log);

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    bool HasKey(const std::string& key) const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);  // a NaN or infinity is refused and logged
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    bool Save();  // false (and an error in the log) when the file could not be written
    const std::filesystem::path& FilePath() const { return _path; }

    std::string Serialize() const;  // the exact bytes Save writes

private:
    void Load();

    std::filesystem::path _path;
    Log& _log;
    std::map<std::string, int> _ints;
    std::map<std::string, float> _floats;
    std::map<std::string, std::string> _strings;
};

}  // namespace engine
