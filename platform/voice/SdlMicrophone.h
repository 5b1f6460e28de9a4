#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioStream.h"
#include "platform/voice/Microphone.h"

namespace platform {

// The machine's microphone through SDL: a named capture device, or the system's default when the
// name is empty. SDL's thread fills a ring that Read drains on the frame thread.
class SdlMicrophone final : public IMicrophone {
public:
    explicit SdlMicrophone(std::string deviceName);
    ~SdlMicrophone() override;

    bool Start() override;  // false, with LastError, when no such device opens
    void Stop() override;
    void Read(float elapsedSeconds, std::vector<float>& out) override;
    std::string Name() const override;
    const std::string& LastError() const { return _error; }

    // The capture devices SDL sees; empty when there are none or no audio driver.
    static std::vector<std::string> ListDevices();

private:
    std::string _deviceName;
    std::string _error;
    std::uint32_t _device = 0;  // 0 while closed
    bool _subsystemOpen = false;
    engine::AudioStream _ring{48000};  // a second of capture
    std::vector<float> _scratch;
};

}  // namespace platform
