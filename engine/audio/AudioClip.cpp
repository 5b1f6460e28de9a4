/*
 * Reads a WAV file through SDL, converts its bytes to the mixer's format and hands the result out
 * as a shared clip that can no longer be changed. A failure at either step is logged with SDL's
 * error text and gives null.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>

#include "engine/audio/AudioFormat.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace engine {

float AudioClip::LengthSeconds() const {
    // Samples are mono, so one sample is one moment: 24000 of them last 0.5 seconds.
    return static_cast<float>(samples.size()) / static_cast<float>(AudioSampleRate);
}

namespace {

// SDL's converter changes rate, sample type and channel count in one pass.
bool ConvertToMixerFormat(const SDL_AudioSpec& source, const Uint8* data, Uint32 length,
                          std::vector<float>& out) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, AUDIO_F32SYS, 1,
                          AudioSampleRate) < 0) {
        return false;
    }
    // SDL converts in place and needs len_mult times the source length as working room.
    std::vector<Uint8> buffer(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(buffer.data(), data, length);
    cvt.len = static_cast<int>(length);
    cvt.buf = buffer.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        return false;
    }
    // SDL_ConvertAudio sets len_cvt, so when no conversion was needed the source length counts.
    const auto bytes = static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len);
    out.resize(bytes / sizeof(float));
    std::memcpy(out.data(), buffer.data(), out.size() * sizeof(float));
    return true;
}

}  // namespace

std::shared_ptr<const AudioClip> LoadWavClip(const std::filesystem::path& path, const std::string& name,
                                             Log& log) {
    SDL_AudioSpec source;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.string().c_str(), &source, &data, &length) == nullptr) {
        log.Error(
            Format("Audio clip {0} could not be read from {1}: {2}", name, path.string(), SDL_GetError()));
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    const bool converted = ConvertToMixerFormat(source, data, length, clip->samples);
    // Freed before the result is checked, so the failure path releases SDL's buffer too.
    SDL_FreeWAV(data);
    if (!converted) {
        log.Error(Format("Audio clip {0} could not be converted: {1}", name, SDL_GetError()));
        return nullptr;
    }
    return clip;
}

}  // namespace engine
