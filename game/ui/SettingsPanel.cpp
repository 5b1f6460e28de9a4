/*
 * Connects the settings sliders with the values they edit. Awake finds the sliders and labels
 * once; OnEnable then loads the current values and attaches the listeners, so changes made
 * elsewhere appear at the next enabling. Volumes go to the SoundManager, the look sensitivity to
 * PlayerData, and the bot count and anti-aliasing to the preferences, which are saved at every
 * change. The last two also have a text label that is refreshed with the slider. A slider that was
 * not found is skipped without stopping the others.
 */
#include "game/ui/SettingsPanel.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Preferences.h"
#include "engine/scene/Property.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/services/LocalizationManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/UiLinks.h"

namespace game {

namespace {

// One stop of the anti-aliasing slider: the number kept in the preferences and the localization
// key of its label. The slider works with the index in the table, not with the stored number.
struct AntiAliasingChoice {
    int stored;
    const char* textName;
};

// In the slider's order, from the renderer's own choice to the dearest.
constexpr std::array<AntiAliasingChoice, 5> kAntiAliasingChoices = {{{-1, "AntiAliasingAuto"},
                                                                     {0, "AntiAliasingOff"},
                                                                     {1, "AntiAliasingEdges"},
                                                                     {2, "AntiAliasingTwoSamples"},
                                                                     {4, "AntiAliasingFourSamples"}}};

// Turns a stored number into a slider index. The two differ because -1 comes first and 3 is no
// mode: stored 0 gives index 1, stored 2 gives index 3 and stored 4 gives index 4.
size_t AntiAliasingChoiceOf(int stored) {
    for (size_t i = 0; i < kAntiAliasingChoices.size(); ++i) {
        if (kAntiAliasingChoices[i].stored == stored) {
            return i;
        }
    }
    return 0;  // a number that names no mode leaves the choice to the renderer, as the window does
}

}  // namespace

void SettingsPanel::Configure(const nlohmann::json& p) {
    PanelBase::Configure(p);
    engine::ReadProperties(p, {{"masterVolumeSlider", _masterVolumeSliderPath},
                               {"animSoundSlider", _animSoundSliderPath},
                               {"senseSlider", _senseSliderPath},
                               {"botsSlider", _botsSliderPath},
                               {"botsValue", _botsValuePath},
                               {"antiAliasingSlider", _antiAliasingSliderPath},
                               {"antiAliasingValue", _antiAliasingValuePath},
                               {"closeButton", _closeButtonPath}});
}

void SettingsPanel::Awake() {
    PanelBase::Awake();
    _masterVolumeSlider = FindLinkedComponent<engine::Slider>(*this, _masterVolumeSliderPath);
    _animSoundSlider = FindLinkedComponent<engine::Slider>(*this, _animSoundSliderPath);
    _senseSlider = FindLinkedComponent<engine::Slider>(*this, _senseSliderPath);
    _botsSlider = FindLinkedComponent<engine::Slider>(*this, _botsSliderPath);
    _botsValue = FindLinkedComponent<engine::Text>(*this, _botsValuePath);
    _antiAliasingSlider = FindLinkedComponent<engine::Slider>(*this, _antiAliasingSliderPath);
    _antiAliasingValue = FindLinkedComponent<engine::Text>(*this, _antiAliasingValuePath);
    BindButton(*this, _closeButtonPath, [this] { Hide(); });
}

void SettingsPanel::OnEnable() {
    PanelBase::OnEnable();
    BindVolumeSliders();
    BindBotsSlider();
    BindAntiAliasingSlider();
    // Subscribed before the sensitivity slider is checked, since the return below would otherwise
    // skip it. The handler reads the preference again rather than the slider, so it needs no
    // slider to find the right label.
    _languageChanged = LocalizationManager::Of(App()).LanguageChangedEvent.Subscribe(
        [this] { ShowAntiAliasing(AntiAliasingChoiceOf(App().Prefs().GetInt(AntiAliasingKey, -1))); });
    if (!_senseSlider) {
        return;
    }
    _senseSlider->SetValue(PlayerData::Of(App()).LookSenseMulti());
    // One listener per panel: re-adding at every enabling would only repeat the same store.
    _senseSlider->onValueChanged.RemoveListeners(this);
    _senseSlider->onValueChanged.AddListener(
        this, [this](float value) { PlayerData::Of(App()).SetLookSenseMulti(value); });
}

void SettingsPanel::OnDisable() {
    // Ends the subscription made in OnEnable, so a hidden panel does not react to a language
    // change; the label is rebuilt at the next enabling anyway.
    _languageChanged.Disconnect();
    PanelBase::OnDisable();
}

// Loads both volumes and attaches their listeners. With no sound manager the sliders are left as
// they are, without listeners from here.
void SettingsPanel::BindVolumeSliders() {
    SoundManager* sounds = SoundManager::Instance(App());
    if (!sounds) {
        return;
    }
    if (_masterVolumeSlider) {
        // The old listener goes before SetValue, so loading the current volume cannot be taken for
        // a move by the player. It also keeps a single listener however often the panel is
        // enabled.
        _masterVolumeSlider->onValueChanged.RemoveListeners(this);
        _masterVolumeSlider->SetValue(sounds->MasterVolume());
        _masterVolumeSlider->onValueChanged.AddListener(this, [this](float value) {
            // Looked up again at every move instead of capturing the pointer from the binding,
            // which could outlive the manager.
            if (SoundManager* manager = SoundManager::Instance(App())) {
                // Negative slider values are raised to 0; there is no upper limit on this side.
                manager->SetMasterVolume(std::max(value, 0.0f));
            }
        });
    }
    if (_animSoundSlider) {
        _animSoundSlider->onValueChanged.RemoveListeners(this);
        _animSoundSlider->SetValue(sounds->AnimSoundVolume());
        _animSoundSlider->onValueChanged.AddListener(this, [this](float value) {
            if (SoundManager* manager = SoundManager::Instance(App())) {
                manager->SetAnimSoundVolume(std::max(value, 0.0f));
            }
        });
    }
}

void SettingsPanel::BindBotsSlider() {
    if (!_botsSlider) {
        return;
    }
    // A missing preference counts as 0 bots, and a stored number outside the range is pulled in:
    // 40 becomes 15, -2 becomes 0.
    const int count = std::clamp(App().Prefs().GetInt(BotsKey, 0), 0, MaxBots);
    // Removed before the range is set, so a value shifted by SetRange cannot reach the old
    // listener and overwrite the preference.
    _botsSlider->onValueChanged.RemoveListeners(this);
    _botsSlider->SetRange(0, static_cast<float>(MaxBots));
    _botsSlider->SetWholeNumbers(true);
    // Set without notifying, because the value has just been read from the preferences; the label
    // is therefore filled by hand on the next line.
    _botsSlider->SetValueWithoutNotify(static_cast<float>(count));
    ShowBots(count);
    _botsSlider->onValueChanged.AddListener(this, [this](float value) {
        // Adding 0.5 before the cast rounds to the nearest whole number, as the cast alone cuts
        // off the fraction: 6.6 becomes 7.1 and then 7, 6.4 becomes 6.9 and then 6. At the top end
        // 15 becomes 15.5 and then 15.
        const int chosen = std::clamp(static_cast<int>(value + 0.5f), 0, MaxBots);
        App().Prefs().SetInt(BotsKey, chosen);
        App().Prefs().Save();
        ShowBots(chosen);
    });
}

void SettingsPanel::ShowBots(int count) {
    if (_botsValue) {
        _botsValue->text = std::to_string(count);
    }
}

// Follows the same order as BindBotsSlider: drop the listener, set range and value silently, fill
// the label, then listen.
void SettingsPanel::BindAntiAliasingSlider() {
    if (!_antiAliasingSlider) {
        return;
    }
    const size_t choice = AntiAliasingChoiceOf(App().Prefs().GetInt(AntiAliasingKey, -1));
    _antiAliasingSlider->onValueChanged.RemoveListeners(this);
    // The range follows the table, so five choices give 0 to 4 and a new entry needs no change
    // here.
    _antiAliasingSlider->SetRange(0, static_cast<float>(kAntiAliasingChoices.size() - 1));
    _antiAliasingSlider->SetWholeNumbers(true);
    _antiAliasingSlider->SetValueWithoutNotify(static_cast<float>(choice));
    ShowAntiAliasing(choice);
    _antiAliasingSlider->onValueChanged.AddListener(this, [this](float value) {
        // Rounded and clamped while still an int, so a negative value becomes 0 instead of
        // wrapping to a huge size_t. Slider value 3 picks index 3, for which 2 is stored.
        const auto chosen = static_cast<size_t>(
            std::clamp(static_cast<int>(value + 0.5f), 0, static_cast<int>(kAntiAliasingChoices.size() - 1)));
        App().Prefs().SetInt(AntiAliasingKey, kAntiAliasingChoices[chosen].stored);
        App().Prefs().Save();
        ShowAntiAliasing(chosen);
    });
}

// The index is not checked here and must lie inside the table; callers pass either a clamped value
// or the result of AntiAliasingChoiceOf.
void SettingsPanel::ShowAntiAliasing(size_t choice) {
    if (_antiAliasingValue) {
        _antiAliasingValue->text =
            LocalizationManager::Of(App()).GetText(kAntiAliasingChoices[choice].textName);
    }
}

}  // namespace game
