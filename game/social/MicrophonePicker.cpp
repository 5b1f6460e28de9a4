/*
 * Steps a settings button through the microphone choices and shows the one in use. The stored
 * preference is the state the methods share: PickNext finds it in the list from Choices, saves the
 * entry after it and gives the recorder a microphone factory built from StoredChoice. The caption
 * takes its name from the recorder and not from the preference, so it tells which microphone was
 * really taken.
 */
#include "game/social/MicrophonePicker.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/UiLinks.h"
#include "platform/voice/GeneratedMicrophone.h"
#include "platform/voice/MicrophoneChoice.h"
#include "platform/voice/VoiceService.h"

namespace game {

// Any stored text other than the generated choice is taken as a device name, without a check that
// the device is present. With nothing stored the choice keeps its default kind.
platform::MicrophoneChoice MicrophonePicker::StoredChoice(engine::Application& app) {
    const std::string stored = app.Prefs().GetString(PreferenceKey);
    platform::MicrophoneChoice choice;
    if (stored == GeneratedChoice) {
        choice.kind = platform::MicrophoneChoice::Kind::Voice;
    } else if (!stored.empty()) {
        choice.kind = platform::MicrophoneChoice::Kind::Device;
        choice.deviceName = stored;
    }
    return choice;
}

void MicrophonePicker::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"button", _buttonPath}, {"caption", _captionPath}});
}

void MicrophonePicker::Awake() {
    _caption = FindLinkedComponent<engine::Text>(*this, _captionPath);
    BindButton(*this, _buttonPath, [this] { PickNext(); });
}

void MicrophonePicker::OnEnable() {
    _languageChanged =
        LocalizationManager::Of(App()).LanguageChangedEvent.Subscribe([this] { ShowCaption(); });
    ShowCaption();
}

void MicrophonePicker::OnDisable() {
    _languageChanged.Disconnect();
}

// The order here is the order in which the button steps. The list is built anew for each press, so
// a change in the listed devices shows up at the next one.
std::vector<std::string> MicrophonePicker::Choices() const {
    std::vector<std::string> choices{""};
    for (const std::string& device : platform::ListMicrophones(App().Config().audioOutput)) {
        choices.push_back(device);
    }
    choices.emplace_back(GeneratedChoice);
    return choices;
}

void MicrophonePicker::PickNext() {
    const auto choices = Choices();
    const std::string stored = App().Prefs().GetString(PreferenceKey);
    const auto it = std::find(choices.begin(), choices.end(), stored);
    // Wraps around at the end: with 4 choices index 1 leads to 2 and index 3 to 0. A stored device
    // that is no longer listed starts again at 0.
    const std::size_t next =
        it == choices.end() ? 0 : (static_cast<std::size_t>(it - choices.begin()) + 1) % choices.size();
    App().Prefs().SetString(PreferenceKey, choices[next]);
    App().Prefs().Save();
    if (platform::VoiceService* voice = platform::VoiceService::Find(App())) {
        // StoredChoice reads the preference back, so the new value has to be stored before this.
        // The restart follows so that recording goes on with the new microphone, and the caption
        // comes last because it asks the recorder for the name.
        voice->Recorder().SetMicrophone(
            platform::MakeMicrophoneFactory(StoredChoice(App()), App().GetLog(), App().Config().audioOutput));
        voice->Recorder().RestartRecording();
    }
    ShowCaption();
}

void MicrophonePicker::ShowCaption() {
    platform::VoiceService* voice = platform::VoiceService::Find(App());
    if (!_caption) {
        return;
    }
    LocalizationManager& texts = LocalizationManager::Of(App());
    std::string name = voice ? voice->Recorder().MicrophoneName() : "";
    // No voice service and an unnamed microphone both show the text for none. The generated voice
    // gets a translated name, while a device keeps its own.
    if (name.empty()) {
        name = texts.GetText("MicrophoneNone");
    } else if (name == platform::GeneratedMicrophone::VoiceName) {
        name = texts.GetText("GeneratedVoice");
    }
    _caption->text = engine::Format(texts.GetText("MicrophoneCaption"), name);
}

}  // namespace game
