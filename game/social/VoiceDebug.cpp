/*
 * Writes the state of the voice service's recorder into a label each frame and restarts recording
 * on a button press. Start resolves both links, and either may be missing: without the label
 * nothing is written, without the button RestartVoice can still be called directly.
 */
#include "game/social/VoiceDebug.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UiLinks.h"
#include "platform/voice/VoiceService.h"

namespace game {

namespace {
const char* Bool(bool value) {
    return value ? "True" : "False";
}
}  // namespace

void VoiceDebug::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"textField", _textFieldPath}, {"reinitButton", _reinitButtonPath}});
}

void VoiceDebug::Start() {
    _textField = FindLinkedComponent<engine::Text>(*this, _textFieldPath);
    _reinitButton = FindLinkedComponent<engine::Button>(*this, _reinitButtonPath);
    if (_reinitButton) {
        _reinitButton->onClick.AddListener(this, [this] { RestartVoice(); });
    }
}

void VoiceDebug::Update(float) {
    UpdateDebugText();
}

void VoiceDebug::UpdateDebugText() {
    // Looked up on each call instead of being stored, so the label comes to life as soon as a
    // service can be found.
    platform::VoiceService* voice = platform::VoiceService::Find(App());
    if (!_textField || !voice) {
        return;
    }
    const platform::VoiceRecorder& recorder = voice->Recorder();
    // Assigning replaces the whole text, including lines added by AddDebugText. The microphone
    // name is joined on outside Format, so braces in a device name cannot be read as placeholders;
    // a microphone "USB" ends the line with "Mic: USB." and a line break.
    _textField->text = engine::Format("IsRecording: {0}, Is Trsnsmit: {1},", Bool(recorder.IsRecording()),
                                      Bool(recorder.IsCurrentlyTransmitting())) +
                       engine::Format(" IsDirty: {0}, IsInited: {1}, ", Bool(recorder.RequiresRestart()),
                                      Bool(recorder.IsInitialized())) +
                       "Mic: " + recorder.MicrophoneName() + ".\n";
}

void VoiceDebug::AddDebugText(const std::string& text) {
    if (_textField) {
        _textField->text += text + "\n";
    }
}

void VoiceDebug::RestartVoice() {
    if (platform::VoiceService* voice = platform::VoiceService::Find(App())) {
        voice->Recorder().RestartRecording();
    }
}

}  // namespace game
