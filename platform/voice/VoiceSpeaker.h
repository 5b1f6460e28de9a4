#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/audio/AudioStream.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "platform/voice/JitterBuffer.h"
#include "platform/voice/VoiceCodec.h"

namespace engine {
class AudioSource;
class ComponentRegistry;
}  // namespace engine

namespace platform {

// Plays one remote player's voice where its object stands: the voice service links it to that
// player's actor number and feeds it their frames; it orders them, decodes them and streams the
// samples through an audio source on its object (the mixer group "Voice", placed in the world).
// Authored properties: "jitterFrames" (frames waited for before a spurt plays, default 2).
class VoiceSpeaker : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    bool IsPlaying() const { return _playing; }
    void StartPlayback();  // raises PlaybackStarted when it was stopped
    void StopPlayback();   // silences at once; what waits is dropped
    bool IsLinked() const { return _linkedActor.has_value(); }
    std::optional<int> LinkedActor() const { return _linkedActor; }

    engine::Event<> PlaybackStarted;
    engine::Event<> VoiceFramePlayed;  // for every 20 ms played, concealed ones included

    // The voice service's side.
    void Link(int actor) { _linkedActor = actor; }
    void Unlink();
    // One frame of the linked talker; a stopped speaker starts playing.
    void Feed(std::uint16_t sequence, std::span<const std::uint8_t> opus);
    // Decodes what the mixer will need before the next frame.
    void Playout();

    std::uint64_t FramesDecoded() const { return _framesDecoded; }
    std::uint64_t FramesRebuilt() const { return _framesRebuilt; }
    std::uint64_t FramesConcealed() const { return _framesConcealed; }
    const std::shared_ptr<engine::AudioStream>& Stream() const { return _stream; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::AudioSource* _source = nullptr;
    std::shared_ptr<engine::AudioStream> _stream = std::make_shared<engine::AudioStream>(48000);
    JitterBuffer _jitter;
    VoiceDecoder _decoder;
    std::vector<float> _frame;
    std::optional<int> _linkedActor;
    bool _playing = false;
    std::uint64_t _framesDecoded = 0;
    std::uint64_t _framesRebuilt = 0;
    std::uint64_t _framesConcealed = 0;
};

void RegisterVoiceComponents(engine::ComponentRegistry& registry);  // "Speaker"

}  // namespace platform
