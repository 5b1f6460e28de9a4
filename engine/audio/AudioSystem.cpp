/*
 * Owns the mixer and the clip cache, and settles at construction who drives the mixing. With an
 * open device, SDL's callback pulls from _mixer and MixFor returns at once. Without one, EndFrame
 * turns the frame's unscaled duration into output frames, which are mixed into _block and copied
 * to the capture up to its limit.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/audio/AudioFormat.h"
#include "engine/audio/SdlAudioOutput.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

AudioSystem::AudioSystem(std::filesystem::path soundsDir, Log& log, bool openDevice)
    : _soundsDir(std::move(soundsDir)), _log(log) {
    if (!openDevice) {
        return;
    }
    std::string error;
    _device = SdlAudioOutput::Open(_mixer, error);
    if (_device) {
        _log.Info(Format("Sound plays through the {0} audio driver.", _device->DriverName()));
    } else {
        _log.Info(Format("No sound output device ({0}); sound is mixed without playing.", error));
    }
}

// Defined here because deleting _device needs the complete SdlAudioOutput type. _device is
// declared after _mixer, so it is destroyed first and the callback has ended before the mixer
// goes.
AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Of(Application& app) {
    return app.OwnedFrameSystem<AudioSystem>([&] {
        return std::make_unique<AudioSystem>(app.Config().contentDir / "sounds", app.GetLog(),
                                             app.Config().audioOutput);
    });
}

std::shared_ptr<const AudioClip> AudioSystem::Clip(const std::string& name) {
    if (const auto it = _clips.find(name); it != _clips.end()) {
        return it->second;
    }
    auto clip = LoadWavClip(_soundsDir / (name + ".wav"), name, _log);
    _clips.emplace(name, clip);
    return clip;
}

void AudioSystem::EndFrame(Application& app) {
    MixFor(app.Time().unscaledDeltaTime);
}

void AudioSystem::MixFor(double seconds) {
    if (_device || !(seconds > 0)) {
        return;
    }
    // The fraction carries over, so rounding down loses no time: 0.4 pending plus 800.8 mixes 801
    // frames and keeps 0.2.
    _pendingFrames += seconds * AudioSampleRate;
    const auto frames = static_cast<std::size_t>(std::floor(_pendingFrames));
    _pendingFrames -= static_cast<double>(frames);
    _block.resize(frames * AudioOutputChannels);
    _mixer.Mix(_block);
    if (_captureLimit > 0) {
        // With a limit of 1000 samples and 900 kept, a block of 400 adds only its first 100.
        const std::size_t room = _captureLimit - std::min(_captureLimit, _captured.size());
        _captured.insert(_captured.end(), _block.begin(),
                         _block.begin() + static_cast<std::ptrdiff_t>(std::min(room, _block.size())));
    }
}

void AudioSystem::StartCapture(double maxSeconds) {
    _captured.clear();
    // Truncating before multiplying by the channel count keeps the limit on a whole frame. Zero or
    // negative seconds give 0, which turns capturing off.
    _captureLimit =
        static_cast<std::size_t>(std::max(0.0, maxSeconds) * AudioSampleRate) * AudioOutputChannels;
}

std::vector<float> AudioSystem::TakeCaptured() {
    // The limit stays set, so capturing goes on into an empty buffer.
    return std::exchange(_captured, {});
}

}  // namespace engine
