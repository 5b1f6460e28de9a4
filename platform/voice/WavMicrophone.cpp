/*
 * Feeds the samples of a loaded WAV clip to the voice code as if they were being recorded. Start
 * loads the clip, and each Read turns elapsed time into a number of samples, copied from a cursor
 * that wraps at the end.
 */
#include "platform/voice/WavMicrophone.h"

#include "engine/audio/AudioClip.h"
#include "platform/voice/VoiceFormat.h"

namespace platform {

WavMicrophone::WavMicrophone(std::filesystem::path path, engine::Log& log)
    : _path(std::move(path)), _log(log) {}

bool WavMicrophone::Start() {
    // A second Start keeps the loaded clip and the cursor; a failed load is tried again.
    if (!_clip) {
        _clip = engine::LoadWavClip(_path, _path.filename().string(), _log);
    }
    return _clip && !_clip->samples.empty();
}

void WavMicrophone::Read(float elapsedSeconds, std::vector<float>& out) {
    if (!_clip || _clip->samples.empty()) {
        return;
    }
    _pending += static_cast<double>(elapsedSeconds) * VoiceSampleRate;
    auto count = static_cast<std::size_t>(_pending);
    // The fraction carries over: 266.7 samples due gives 266 now and 0.7 towards the next call.
    _pending -= static_cast<double>(count);
    const auto& samples = _clip->samples;
    while (count-- > 0) {
        out.push_back(samples[_cursor]);
        _cursor = (_cursor + 1) % samples.size();
    }
}

std::string WavMicrophone::Name() const {
    return "File " + _path.filename().string();
}

}  // namespace platform
