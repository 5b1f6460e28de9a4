#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioMixer;

// The machine's default sound output, fed by the mixer from SDL's audio thread.
class SdlAudioOutput {
public:
    // Nothing, and the reason in `error`, when there is no device to open.
    static std::unique_ptr<SdlAudioOutput> Open(AudioMixer& mixer, std::string& error);
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    const std::string& DriverName() const { return _driver; }

private:
    SdlAudioOutput(std::uint32_t device, std::string driver) : _device(device), _driver(std::move(driver)) {}
    std::uint32_t _device;
    std::string _driver;
};

}  // namespace engine
