/*
 * Turns the state of the "Voice" button into the recorder's transmit switch, with a countdown that
 * ends a press held too long. The flag follows the button even when there is no voice service.
 */
#include "game/social/PushToTalk.h"

#include "engine/app/Application.h"
#include "engine/input/InputState.h"
#include "platform/voice/VoiceService.h"

namespace game {

void PushToTalk::SetTransmit(engine::Application& app, bool on) {
    if (platform::VoiceService* voice = platform::VoiceService::Find(app)) {
        voice->Recorder().SetTransmitEnabled(on);
    }
    _isVoiceTransmitEnabled = on;
}

void PushToTalk::Update(engine::Application& app, float dt) {
    const auto& input = engine::InputState::Of(app);
    if (input.GetButtonDown("Voice")) {
        if (!app.Device().HasMicrophonePermission()) {
            app.Device().RequestMicrophonePermission();
        }
        if (platform::VoiceService* voice = platform::VoiceService::Find(app);
            voice && !voice->Recorder().IsRecording()) {
            voice->Recorder().RestartRecording();
        }
        SetTransmit(app, true);
        _voiceTransmitTimer = _voiceTransmitLimit;
    }
    // Tested after the press, so a press and release within one frame end with transmission off.
    // Returning here also skips the countdown.
    if (input.GetButtonUp("Voice")) {
        SetTransmit(app, false);
        return;
    }
    if (!_isVoiceTransmitEnabled) {
        return;
    }
    _voiceTransmitTimer -= dt;
    if (_voiceTransmitTimer <= 0) {
        SetTransmit(app, false);
    }
}

}  // namespace game
