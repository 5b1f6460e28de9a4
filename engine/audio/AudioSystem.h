#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/app/FrameSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

class Log;
class SdlAudioOutput;

// An application's sound: its mixer, the clips by name (content/sounds/<name>.wav) and the output.
// The output is the machine's sound device when the application asks for one and one exists;
// otherwise a null device that mixes the same samples at the frame loop's pace and keeps them
// for inspection instead of playing them.
class AudioSystem final : public IFrameSystem {
public:
    AudioSystem(std::filesystem::path soundsDir, Log& log, bool openDevice);
    ~AudioSystem() override;

    static AudioSystem& Of(Application& app);  // created, and its device opened, on first use

    AudioMixer& Mixer() { return _mixer; }
    // The clip of that name, loaded once; nothing (logged once) when it is missing or unreadable.
    std::shared_ptr<const AudioClip> Clip(const std::string& name);
    bool HasOutputDevice() const { return _device != nullptr; }

    // The null device mixes the frame's real duration at the end of each frame.
    void EndFrame(Application& app) override;
    // Mixes on the null device as `seconds` of playing would; nothing with a real device.
    void MixFor(double seconds);

    // Keeps what the null device mixes (interleaved stereo), at most `maxSeconds` of it, until taken.
    void StartCapture(double maxSeconds);
    std::vector<float> TakeCaptured();
    std::span<const float> LastBlock() const { return _block; }  // the null device's last mix

private:
    std::filesystem::path _soundsDir;
    Log& _log;
    AudioMixer _mixer;
    std::unique_ptr<SdlAudioOutput> _device;
    std::map<std::string, std::shared_ptr<const AudioClip>>
        _clips;                 // a failed load is kept as nothing: logged once
    double _pendingFrames = 0;  // fraction of an output frame not mixed yet
    std::vector<float> _block;
    std::vector<float> _captured;
    std::size_t _captureLimit = 0;  // samples; 0 while not capturing
};

}  // namespace engine
