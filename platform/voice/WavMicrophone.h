#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/voice/Microphone.h"

namespace engine {
struct AudioClip;
class Log;
}  // namespace engine

namespace platform {

// Speaks a WAV file over and over at the frame loop's pace, in place of a microphone.
class WavMicrophone final : public IMicrophone {
public:
    WavMicrophone(std::filesystem::path path, engine::Log& log);

    bool Start() override;  // false when the file cannot be read
    void Stop() override {}
    void Read(float elapsedSeconds, std::vector<float>& out) override;
    std::string Name() const override;

private:
    std::filesystem::path _path;
    engine::Log& _log;
    std::shared_ptr<const engine::AudioClip> _clip;
    std::size_t _cursor = 0;
    double _pending = 0;  // a fraction of a sample not read yet
};

}  // namespace platform
