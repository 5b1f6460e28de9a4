/*
 * Synthesizes microphone samples from elapsed time, either a plain sine or a voice-like sound
 * built from harmonics. Read and Skip share the same sample count and the same advance steps, so
 * skipping a stretch leaves the phase, pitch and syllable position where reading it would have
 * left them.
 */
#include "platform/voice/GeneratedMicrophone.h"

#include <cmath>
#include <numbers>

#include "engine/core/Format.h"
#include "platform/voice/VoiceFormat.h"

namespace platform {

namespace {
constexpr int SyllableSamples = VoiceSampleRate / 4;  // four syllables a second
constexpr int PhraseSyllables = 7;                    // then a breath of one syllable's length
constexpr double Turn = 2 * std::numbers::pi;

// The phase one step on, kept under a turn. Below two turns the subtraction is exact, so this is
// fmod's result at a fraction of its cost.
double PhaseAfter(double phase, double step) {
    // Keeping the phase small preserves its precision over long runs. Dropping whole turns is
    // inaudible, also for the harmonics, since they are whole multiples of the phase.
    phase += step;
    while (phase >= Turn) {
        phase -= Turn;
    }
    return phase;
}
}  // namespace

GeneratedMicrophone::GeneratedMicrophone(Kind kind, float frequency, float amplitude, std::uint64_t seed)
    : _kind(kind), _frequency(frequency), _amplitude(amplitude), _state(seed * 2654435761u + 1) {}

GeneratedMicrophone GeneratedMicrophone::Tone(float frequencyHz, float amplitude) {
    return GeneratedMicrophone(Kind::Tone, frequencyHz, amplitude, 0);
}

GeneratedMicrophone GeneratedMicrophone::Voice(std::uint64_t seed) {
    // Seeds give one of seven base pitches from 110 to 230 Hz; seed 9 leaves a remainder of 2 and
    // so 150 Hz.
    const float basePitch = 110.0f + static_cast<float>(seed % 7) * 20.0f;
    return GeneratedMicrophone(Kind::Voice, basePitch, 0.4f, seed);
}

std::string GeneratedMicrophone::Name() const {
    return _kind == Kind::Tone ? engine::Format("Test tone {0} Hz", _frequency) : VoiceName;
}

void GeneratedMicrophone::AdvanceVoice() {
    if (_sample % SyllableSamples == 0) {
        // One step of a linear congruential generator, where unsigned overflow is intended. The
        // low bits of such a generator repeat soon, so the shift takes high ones; the target
        // factor then lies between 0.85 and 1.149.
        _state = _state * 6364136223846793005ull + 1442695040888963407ull;
        _targetPitch = 0.85f + static_cast<float>((_state >> 33) % 300) / 1000.0f;
    }
    // Moves a small part of the remaining way for each sample, so the pitch glides to its new
    // target without a jump.
    _pitch += (_targetPitch - _pitch) * 0.0005f;
    _phase = PhaseAfter(_phase, Turn * _frequency * _pitch / VoiceSampleRate);
    ++_sample;
}

void GeneratedMicrophone::AdvanceTone() {
    _phase = PhaseAfter(_phase, Turn * _frequency / VoiceSampleRate);
}

float GeneratedMicrophone::NextVoiceSample() {
    // Both positions must be read before AdvanceVoice, which increments _sample.
    const std::uint64_t inSyllable = _sample % SyllableSamples;
    const std::uint64_t syllable = _sample / SyllableSamples;
    AdvanceVoice();
    // A few harmonics falling off like a vowel's, under a rise-and-fall per syllable.
    float value = 0;
    for (int h = 1; h <= 6; ++h) {
        value += std::sin(static_cast<float>(_phase) * static_cast<float>(h)) / static_cast<float>(h * h);
    }
    // Counting from zero, syllables 7, 15, 23 and so on are silent. The state has still advanced,
    // so the voice goes on from the right place afterwards.
    const bool breath = syllable % (PhraseSyllables + 1) == PhraseSyllables;
    // Half a sine wave across the syllable: it starts at zero, peaks in the middle and falls back
    // towards zero, so syllables join without clicks.
    const float shape =
        breath ? 0.0f
               : std::sin(std::numbers::pi_v<float> * static_cast<float>(inSyllable) / SyllableSamples);
    return value * shape * _amplitude;
}

std::size_t GeneratedMicrophone::SamplesDue(float elapsedSeconds) {
    // The fraction is carried over, so rounding does not make the sound drift from real time: 2.6
    // samples due yields 2 now and leaves 0.6 for the next call.
    _pending += static_cast<double>(elapsedSeconds) * VoiceSampleRate;
    const auto count = static_cast<std::size_t>(_pending);
    _pending -= static_cast<double>(count);
    return count;
}

void GeneratedMicrophone::Read(float elapsedSeconds, std::vector<float>& out) {
    const std::size_t count = SamplesDue(elapsedSeconds);
    out.reserve(out.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
        if (_kind == Kind::Voice) {
            out.push_back(NextVoiceSample());
            continue;
        }
        AdvanceTone();
        out.push_back(_amplitude * static_cast<float>(std::sin(_phase)));
    }
}

void GeneratedMicrophone::Skip(float elapsedSeconds, std::vector<float>&) {
    const std::size_t count = SamplesDue(elapsedSeconds);
    for (std::size_t i = 0; i < count; ++i) {
        _kind == Kind::Voice ? AdvanceVoice() : AdvanceTone();
    }
}

}  // namespace platform
