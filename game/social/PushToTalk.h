#pragma once

namespace engine {
class Application;
}

namespace game {

// The push-to-talk switch of the location's menu: holding "Voice" transmits, at most
// `_voiceTransmitLimit` seconds per press; a new press starts a full period again.
class PushToTalk {
public:
    void SetLimit(float seconds) { _voiceTransmitLimit = seconds; }
    float Limit() const { return _voiceTransmitLimit; }
    bool IsTransmitting() const { return _isVoiceTransmitEnabled; }
    float TimeLeft() const { return _voiceTransmitTimer; }

    // One frame: reads the button, asks for the microphone where needed, switches the recorder.
    void Update(engine::Application& app, float dt);

private:
    void SetTransmit(engine::Application& app, bool on);

    bool _isVoiceTransmitEnabled = false;
    float _voiceTransmitLimit = 15;  // seconds
    float _voiceTransmitTimer = 0;   // seconds left of the current press
};

}  // namespace game
