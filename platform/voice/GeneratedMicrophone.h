#pragma once

#include <cstdint>
#include <string>

#include "platform/voice/Microphone.h"

namespace platform {

// A microphone for machines without one: a steady tone (tests measure its pitch at the far end) or
// a voice-like murmur, vowels on a wandering pitch in syllables, for bots. Deterministic for a seed.
class GeneratedMicrophone final : public IMicrophone {
public:
    enum class Kind { Tone, Voice };
    static constexpr const char* VoiceName = "Generated voice";  // Name() of a voice
    static GeneratedMicrophone Tone(float frequencyHz, float amplitude = 0.5f);
    static GeneratedMicrophone Voice(std::uint64_t seed);

    bool Start() override { return true; }
    void Stop() override {}
    void Read(float elapsedSeconds, std::vector<float>& out) override;
    // Keeps the waveform's course without computing its samples.
    void Skip(float elapsedSeconds, std::vector<float>& scratch) override;
    std::string Name() const override;

private:
    GeneratedMicrophone(Kind kind, float frequency, float amplitude, std::uint64_t seed);
    std::size_t SamplesDue(float elapsedSeconds);
    void AdvanceTone();
    void AdvanceVoice();  // the pitch walk and the phase, one sample on
    float NextVoiceSample();

    Kind _kind;
    float _frequency;  // Hz: the tone, or the voice's base pitch
    float _amplitude;
    std::uint64_t _state;  // the voice's random walk
    double _phase = 0;     // radians of the fundamental
    double _pending = 0;   // a fraction of a sample not made yet
    std::uint64_t _sample = 0;
    float _pitch = 1;  // the voice's current pitch factor
    float _targetPitch = 1;
};

}  // namespace platform
