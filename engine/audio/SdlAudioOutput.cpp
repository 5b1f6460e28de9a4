/*
 * Opens SDL's default playback device and lets its audio thread pull samples through MixCallback.
 * SDL holds a raw pointer to the mixer, so the mixer must outlive the returned object, whose
 * destructor closes the device.
 */
#include "engine/audio/SdlAudioOutput.h"

#include <SDL.h>

#include <span>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

namespace {

void MixCallback(void* mixer, Uint8* stream, int length) {
    // SDL gives the length in bytes, while the mixer counts floats: 4096 bytes are 1024 samples.
    std::span<float> out(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float));
    static_cast<AudioMixer*>(mixer)->Mix(out);
}

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(AudioMixer& mixer, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = AudioSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioOutputChannels;
    want.samples = 512;  // about 11 ms per callback
    want.callback = MixCallback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // The last 0 allows no changes to the format, so SDL converts for differing hardware and the
    // callback can rely on float samples.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        error = SDL_GetError();
        // Balances the successful init above, since SDL counts the users of a subsystem.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens devices paused; the callbacks start with this call.
    SDL_PauseAudioDevice(device, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(device, driver ? driver : "unknown"));
}

SdlAudioOutput::~SdlAudioOutput() {
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
