#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"

namespace engine {

// What a playing voice of the mixer sounds like; set by its source on the frame thread.
struct VoiceSettings {
    std::shared_ptr<const AudioClip> clip;
    std::shared_ptr<AudioStream> stream;  // when set, played instead of the clip, endlessly
    int group = 0;                        // mixer group the voice is routed to
    float volume = 1;                     // linear, 0..1
    bool loop = false;
    float spatialBlend = 0;  // 0: flat in both ears, 1: placed in the world around the listener
    glm::vec3 position{0};
    float minDistance = 1;   // metres; full volume within
    float maxDistance = 50;  // metres; the volume falls as minDistance / distance up to here
};

// The output mix: groups in a tree whose gains (in decibels) multiply down the tree, named
// parameters exposed for some groups' gains, voices that play clips or streams through a group,
// and one listener that places 3D voices. Every method is safe from any thread: the frame thread
// changes voices while the audio thread mixes.
class AudioMixer {
public:
    using VoiceId = std::uint32_t;
    static constexpr int MasterGroup = 0;

    AudioMixer();  // only the group "Master" at 0 dB

    // A new group under `parent` with a gain in decibels; nothing when the parent is unknown or the
    // name is taken.
    std::optional<int> AddGroup(const std::string& name, std::string_view parent, float gainDb);
    std::optional<int> FindGroup(std::string_view name) const;
    // Names the gain of a group so SetFloat and GetFloat reach it.
    bool ExposeParameter(const std::string& parameter, std::string_view group);
    bool SetFloat(const std::string& parameter, float decibels);  // false when the name is not exposed
    std::optional<float> GetFloat(const std::string& parameter) const;

    VoiceId CreateVoice();
    void DestroyVoice(VoiceId id);
    void Configure(VoiceId id, const VoiceSettings& settings);  // keeps the play state and cursor
    void SetPosition(VoiceId id, glm::vec3 position);
    void Play(VoiceId id);  // from the start
    void Stop(VoiceId id);
    void SetPaused(VoiceId id, bool paused);
    bool IsPlaying(VoiceId id) const;  // started, not stopped and not at the end; paused counts
    float Time(VoiceId id) const;      // seconds into the clip

    void SetListener(glm::vec3 position, glm::vec3 right);  // right: the listener's right ear side

    // Mixes the next frames into `out` (interleaved stereo), clamped to [-1, 1].
    void Mix(std::span<float> out);
    // Root mean square and peak of everything mixed by the last call of Mix.
    float LastRms() const;
    float LastPeak() const;

private:
    struct Group {
        std::string name;
        int parent;  // -1 for the master
        float gainDb;
    };
    struct Voice {
        VoiceSettings settings;
        std::size_t cursor = 0;  // next sample of the clip
        bool playing = false;
        bool paused = false;
    };
    float GroupGain(int group) const;  // linear, the whole chain up to the master
    void SpatialGains(const VoiceSettings& s, float& left, float& right) const;
    void MixVoice(Voice& voice, std::span<float> out, float left, float right);

    mutable std::mutex _mutex;
    std::vector<Group> _groups;
    std::unordered_map<std::string, int> _parameters;  // exposed name → group
    std::unordered_map<VoiceId, Voice> _voices;
    VoiceId _nextVoice = 1;
    glm::vec3 _listenerPosition{0};
    glm::vec3 _listenerRight{1, 0, 0};
    std::vector<float> _scratch;  // one voice's mono block, reused
    float _lastRms = 0;
    float _lastPeak = 0;
};

// Decibels to a linear gain factor; -80 dB and below are silence.
float DecibelsToGain(float decibels);

}  // namespace engine
