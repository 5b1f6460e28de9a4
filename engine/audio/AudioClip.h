#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Log;

// Decoded sound: mono float samples in [-1, 1] at the mixer's rate. Shared by every source that
// plays it; immutable once loaded, so the audio thread reads it without a lock.
struct AudioClip {
    std::string name;
    std::vector<float> samples;
    float LengthSeconds() const;
};

// Decodes a WAV file (any layout SDL reads) to the mixer's format; nothing, and an error in the log,
// when the file is missing or unreadable.
std::shared_ptr<const AudioClip> LoadWavClip(const std::filesystem::path& path, const std::string& name,
                                             Log& log);

}  // namespace engine
