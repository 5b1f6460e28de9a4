// Mixing: groups and exposed parameters, voices, listener placement, then the block mix itself.
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioFormat.h"

namespace engine {

float DecibelsToGain(float decibels) {
    // Twenty decibels are a factor of ten: -20 gives 0.1, and -6 about 0.5.
    return decibels <= -80.0f ? 0.0f : std::pow(10.0f, decibels / 20.0f);
}

AudioMixer::AudioMixer() {
    // Must stay the first entry, because MasterGroup is index 0; the parent -1 ends the walk in
    // GroupGain.
    _groups.push_back({"Master", -1, 0.0f});
}

// ---- groups and parameters

std::optional<int> AudioMixer::AddGroup(const std::string& name, std::string_view parent, float gainDb) {
    std::lock_guard lock(_mutex);
    const auto found =
        std::find_if(_groups.begin(), _groups.end(), [&](const Group& g) { return g.name == parent; });
    const bool taken =
        std::any_of(_groups.begin(), _groups.end(), [&](const Group& g) { return g.name == name; });
    if (found == _groups.end() || taken) {
        return std::nullopt;
    }
    // A parent has to exist already and groups are only appended, so its index is lower than the
    // new one. The tree therefore cannot contain a cycle, and indices handed out stay valid.
    _groups.push_back({name, static_cast<int>(found - _groups.begin()), gainDb});
    return static_cast<int>(_groups.size() - 1);
}

std::optional<int> AudioMixer::FindGroup(std::string_view name) const {
    std::lock_guard lock(_mutex);
    for (std::size_t i = 0; i < _groups.size(); ++i) {
        if (_groups[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

bool AudioMixer::ExposeParameter(const std::string& parameter, std::string_view group) {
    // Called before locking, because FindGroup takes the same non-recursive mutex and would
    // deadlock under it.
    const auto index = FindGroup(group);
    if (!index) {
        return false;
    }
    std::lock_guard lock(_mutex);
    _parameters[parameter] = *index;
    return true;
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    std::lock_guard lock(_mutex);
    const auto it = _parameters.find(parameter);
    // A NaN or infinite gain would spread through the sums in Mix to the whole output.
    if (it == _parameters.end() || !std::isfinite(decibels)) {
        return false;
    }
    _groups[static_cast<std::size_t>(it->second)].gainDb = decibels;
    return true;
}

std::optional<float> AudioMixer::GetFloat(const std::string& parameter) const {
    std::lock_guard lock(_mutex);
    const auto it = _parameters.find(parameter);
    if (it == _parameters.end()) {
        return std::nullopt;
    }
    return _groups[static_cast<std::size_t>(it->second)].gainDb;
}

// Multiplies gains from the group up to the master; the caller holds the mutex. A group at -6 dB
// under one at -20 dB, with the master at 0, gets about 0.5 * 0.1 = 0.05. An index out of range
// gives 1.
float AudioMixer::GroupGain(int group) const {
    float gain = 1;
    for (int g = group; g >= 0 && g < static_cast<int>(_groups.size());
         g = _groups[static_cast<std::size_t>(g)].parent) {
        gain *= DecibelsToGain(_groups[static_cast<std::size_t>(g)].gainDb);
    }
    return gain;
}

// ---- voices

AudioMixer::VoiceId AudioMixer::CreateVoice() {
    std::lock_guard lock(_mutex);
    const VoiceId id = _nextVoice++;
    _voices.emplace(id, Voice{});
    return id;
}

void AudioMixer::DestroyVoice(VoiceId id) {
    std::lock_guard lock(_mutex);
    _voices.erase(id);
}

void AudioMixer::Configure(VoiceId id, const VoiceSettings& settings) {
    std::lock_guard lock(_mutex);
    if (const auto it = _voices.find(id); it != _voices.end()) {
        // Changing only volume or position lets the clip play on; a different clip must not begin
        // partway through.
        if (it->second.settings.clip != settings.clip) {
            it->second.cursor = 0;
        }
        it->second.settings = settings;
    }
}

void AudioMixer::SetPosition(VoiceId id, glm::vec3 position) {
    std::lock_guard lock(_mutex);
    if (const auto it = _voices.find(id); it != _voices.end()) {
        it->second.settings.position = position;
    }
}

void AudioMixer::Play(VoiceId id) {
    std::lock_guard lock(_mutex);
    if (const auto it = _voices.find(id); it != _voices.end()) {
        it->second.cursor = 0;
        it->second.playing = true;
        it->second.paused = false;
    }
}

void AudioMixer::Stop(VoiceId id) {
    std::lock_guard lock(_mutex);
    if (const auto it = _voices.find(id); it != _voices.end()) {
        it->second.playing = false;
        it->second.paused = false;
        it->second.cursor = 0;
    }
}

void AudioMixer::SetPaused(VoiceId id, bool paused) {
    std::lock_guard lock(_mutex);
    if (const auto it = _voices.find(id); it != _voices.end()) {
        // Only a playing voice can be paused, so a stopped one never carries the flag.
        it->second.paused = paused && it->second.playing;
    }
}

bool AudioMixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(_mutex);
    const auto it = _voices.find(id);
    return it != _voices.end() && it->second.playing;
}

float AudioMixer::Time(VoiceId id) const {
    std::lock_guard lock(_mutex);
    const auto it = _voices.find(id);
    // Streams do not move the cursor, so this tells nothing about their progress.
    return it == _voices.end() ? 0.0f : static_cast<float>(it->second.cursor) / AudioSampleRate;
}

// ---- listener

void AudioMixer::SetListener(glm::vec3 position, glm::vec3 right) {
    std::lock_guard lock(_mutex);
    _listenerPosition = position;
    const float length = glm::length(right);
    // Normalised so that the dot product in SpatialGains is a plain cosine; a zero vector falls
    // back to the x axis.
    _listenerRight = length > 1e-6f ? right / length : glm::vec3(1, 0, 0);
}

// Equal-power panning by the side the voice is on, times a 1/distance fall-off; both scaled so a
// voice straight ahead at minDistance sounds as loud as a flat one.
void AudioMixer::SpatialGains(const VoiceSettings& s, float& left, float& right) const {
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    left = right = 1;
    if (blend <= 0) {
        return;
    }
    const glm::vec3 offset = s.position - _listenerPosition;
    const float distance = glm::length(offset);
    // The floor keeps the division below away from zero.
    const float minDistance = std::max(s.minDistance, 0.01f);
    // The upper bound is raised to minDistance because std::clamp needs ordered bounds. Past
    // maxDistance the volume stops falling instead of going silent: with 1 and 50, a voice 100
    // metres away still gets 1/50 = 0.02.
    const float clamped = std::clamp(distance, minDistance, std::max(s.maxDistance, minDistance));
    const float falloff = minDistance / clamped;
    // A voice at the listener's own position has no direction and is treated as centred.
    const float side =
        distance > 1e-6f ? std::clamp(glm::dot(offset / distance, _listenerRight), -1.0f, 1.0f) : 0.0f;
    // Maps side -1..1 to 0..90 degrees. Straight ahead is 45 degrees, where cosine and sine are
    // 0.707 and the factor sqrt(2) brings both ears to 1; fully right gives 0 and 1.414 before the
    // fall-off.
    const float angle = (side + 1) * 0.25f * 3.14159265f;
    const float placedLeft = std::cos(angle) * std::sqrt(2.0f) * falloff;
    const float placedRight = std::sin(angle) * std::sqrt(2.0f) * falloff;
    // At blend 0.5, a voice fully right within minDistance gets 0.5 left and about 1.207 right.
    left = (1 - blend) + blend * placedLeft;
    right = (1 - blend) + blend * placedRight;
}

// ---- mixing

void AudioMixer::MixVoice(Voice& voice, std::span<float> out, float left, float right) {
    const std::size_t frames = out.size() / AudioOutputChannels;
    // Zeroed first, so whatever a finished clip does not fill stays silent.
    _scratch.assign(frames, 0.0f);
    const VoiceSettings& s = voice.settings;
    // This branch never clears the playing flag, so a stream does not end by itself here.
    if (s.stream) {
        s.stream->Read(_scratch);
    } else if (s.clip && !s.clip->samples.empty()) {
        const auto& samples = s.clip->samples;
        for (std::size_t i = 0; i < frames; ++i) {
            // The end is noticed only when another sample is wanted: a clip of 480 samples that
            // exactly fills a block of 480 frames still counts as playing until the next Mix.
            if (voice.cursor >= samples.size()) {
                if (!s.loop) {
                    voice.playing = false;
                    voice.cursor = 0;
                    break;
                }
                voice.cursor = 0;
            }
            _scratch[i] = samples[voice.cursor++];
        }
    } else {
        // With nothing to play the voice is ended, or IsPlaying would stay true.
        voice.playing = false;
        return;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        out[i * 2] += _scratch[i] * left;
        out[i * 2 + 1] += _scratch[i] * right;
    }
}

void AudioMixer::Mix(std::span<float> out) {
    std::lock_guard lock(_mutex);
    // Voices are added onto the buffer, so old contents must go first.
    std::fill(out.begin(), out.end(), 0.0f);
    for (auto& [id, voice] : _voices) {
        // A paused voice is skipped without touching its cursor, so it resumes where it was.
        if (!voice.playing || voice.paused) {
            continue;
        }
        float left = 0;
        float right = 0;
        SpatialGains(voice.settings, left, right);
        const float gain = std::clamp(voice.settings.volume, 0.0f, 1.0f) * GroupGain(voice.settings.group);
        MixVoice(voice, out, left * gain, right * gain);
    }
    double sumSquares = 0;
    float peak = 0;
    for (float& sample : out) {
        // Clamped only after all voices are summed: 0.8 and 0.7 together give 1. The levels below
        // therefore measure what is actually put out.
        sample = std::clamp(sample, -1.0f, 1.0f);
        sumSquares += static_cast<double>(sample) * sample;
        peak = std::max(peak, std::fabs(sample));
    }
    // Left and right samples count alike in the mean; an empty block reports 0 rather than
    // dividing by zero.
    _lastRms =
        out.empty() ? 0.0f : static_cast<float>(std::sqrt(sumSquares / static_cast<double>(out.size())));
    _lastPeak = peak;
}

float AudioMixer::LastRms() const {
    std::lock_guard lock(_mutex);
    return _lastRms;
}

float AudioMixer::LastPeak() const {
    std::lock_guard lock(_mutex);
    return _lastPeak;
}

}  // namespace engine
