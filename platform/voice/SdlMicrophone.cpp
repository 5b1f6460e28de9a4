/*
 * Captures sound from an SDL device into a ring. SDL's thread fills the ring through the callback,
 * and Read empties it on the caller's thread. Start opens the audio subsystem and then the device;
 * Stop closes both in reverse and may be called again. SDL counts subsystem inits, so listing
 * devices during a capture does not end it.
 */
#include "platform/voice/SdlMicrophone.h"

#include <SDL.h>

#include <span>

#include "platform/voice/VoiceFormat.h"

namespace platform {

namespace {

void CaptureCallback(void* ring, Uint8* stream, int length) {
    const std::span<const float> samples(reinterpret_cast<const float*>(stream),
                                         static_cast<std::size_t>(length) / sizeof(float));
    static_cast<engine::AudioStream*>(ring)->Write(samples);
}

}  // namespace

SdlMicrophone::SdlMicrophone(std::string deviceName) : _deviceName(std::move(deviceName)) {}

SdlMicrophone::~SdlMicrophone() {
    Stop();
}

bool SdlMicrophone::Start() {
    if (_device != 0) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        _error = SDL_GetError();
        return false;
    }
    _subsystemOpen = true;
    SDL_AudioSpec want{};
    want.freq = VoiceSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = VoiceFrameSamples;
    want.callback = CaptureCallback;
    want.userdata = &_ring;
    SDL_AudioSpec have{};
    // The 1 asks for a capture device. The final 0 allows no change of format, so SDL converts
    // where needed and the callback can read its bytes as mono floats.
    _device = SDL_OpenAudioDevice(_deviceName.empty() ? nullptr : _deviceName.c_str(), 1, &want, &have, 0);
    if (_device == 0) {
        _error = SDL_GetError();
        // Gives back the subsystem opened above; the error text is copied first because later SDL
        // calls may replace it.
        Stop();
        return false;
    }
    // A device opens paused, so old samples can be cleared before the callback starts to write.
    _ring.Clear();
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void SdlMicrophone::Stop() {
    if (_device != 0) {
        SDL_CloseAudioDevice(_device);
        _device = 0;
    }
    if (_subsystemOpen) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _subsystemOpen = false;
    }
}

void SdlMicrophone::Read(float, std::vector<float>& out) {
    // Samples that arrive after this count wait for the next call.
    _scratch.resize(_ring.Buffered());
    const std::size_t real = _ring.Read(_scratch);
    out.insert(out.end(), _scratch.begin(), _scratch.begin() + static_cast<std::ptrdiff_t>(real));
}

std::string SdlMicrophone::Name() const {
    return _deviceName.empty() ? "Default microphone" : _deviceName;
}

std::vector<std::string> SdlMicrophone::ListDevices() {
    std::vector<std::string> names;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return names;
    }
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i) {
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) {
            names.emplace_back(name);
        }
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
}

}  // namespace platform
