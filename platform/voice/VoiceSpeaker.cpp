#include "platform/voice/VoiceSpeaker.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "platform/voice/VoiceFormat.h"
#include "platform/voice/VoiceService.h"

namespace platform {

namespace {
// Decoded samples kept ahead of the mixer: enough for a sound device's callback and a late frame.
constexpr std::size_t AheadSamples = 2 * VoiceFrameSamples;
// A frame that is not here yet is waited for while this much is left to play; below it, the gap is
// rebuilt or concealed rather than heard.
constexpr std::size_t WaitWhileAbove = VoiceFrameSamples;
constexpr int DefaultJitterFrames = 2;
}  // namespace

void VoiceSpeaker::Configure(const nlohmann::json& properties) {
    _jitter = JitterBuffer(properties.value("jitterFrames", DefaultJitterFrames));
}

void VoiceSpeaker::Awake() {
    _frame.resize(VoiceFrameSamples);
    _source = Object().GetComponent<engine::AudioSource>();
    if (!_source) {
        _source = &Object().AddComponent<engine::AudioSource>();
        _source->SetGroup("Voice");
        _source->SetSpatialBlend(1);
    }
    _source->SetStream(_stream);
}

void VoiceSpeaker::OnDestroy() {
    if (VoiceService* service = VoiceService::Find(App())) {
        service->UnlinkSpeaker(*this);
    }
}

void VoiceSpeaker::Unlink() {
    _linkedActor.reset();
    StopPlayback();
}

void VoiceSpeaker::StartPlayback() {
    if (_playing) {
        return;
    }
    _playing = true;
    if (_source) {
        _source->Play();
    }
    PlaybackStarted();
}

void VoiceSpeaker::StopPlayback() {
    _playing = false;
    _jitter.Reset();
    _stream->Clear();
    if (_source) {
        _source->Stop();
    }
}

void VoiceSpeaker::Feed(std::uint16_t sequence, std::span<const std::uint8_t> opus) {
    if (!_playing) {
        StartPlayback();
        if (!_playing) {
            return;  // stopped again by a listener of the start
        }
    }
    _jitter.Push(sequence, opus);
}

void VoiceSpeaker::Playout() {
    while (_playing && _stream->Buffered() < AheadSamples) {
        if (!_jitter.HasNext() && _stream->Buffered() >= WaitWhileAbove) {
            return;
        }
        switch (_jitter.Next()) {
            case JitterBuffer::Step::Idle:
                return;
            case JitterBuffer::Step::Packet:
                _decoder.Decode(_jitter.Packet(), _frame);
                ++_framesDecoded;
                break;
            case JitterBuffer::Step::FromNext:
                _decoder.DecodeFromNext(_jitter.Packet(), _frame);
                ++_framesRebuilt;
                break;
            case JitterBuffer::Step::Conceal:
                _decoder.Conceal(_frame);
                ++_framesConcealed;
                break;
        }
        _stream->Write(_frame);
        VoiceFramePlayed();
    }
}

void RegisterVoiceComponents(engine::ComponentRegistry& registry) {
    registry.Register<VoiceSpeaker>("Speaker");
}

}  // namespace platform
