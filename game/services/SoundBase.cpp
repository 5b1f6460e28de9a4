/*
 * Connects one audio source to the sound manager's Play and Stop events. The manager broadcasts a
 * sound name to its listeners, and each component compares it with its own soundName before
 * touching its source. Subscribe and Unsubscribe must stay paired, because the handlers hold a
 * pointer to this component.
 */
#include "game/services/SoundBase.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/UiProperties.h"

namespace game {

namespace {
using Name = SoundManager::SoundName;
}  // namespace

void SoundBase::Configure(const nlohmann::json& p) {
    // Without the property, soundName keeps its default, None.
    if (p.contains("soundName")) {
        soundName = engine::ReadEnum<Name>(p["soundName"], {{"Click", Name::Click},
                                                            {"Jump", Name::Jump},
                                                            {"Pop", Name::Pop},
                                                            {"None", Name::None},
                                                            {"DiamondPickup", Name::DiamondPickup},
                                                            {"LevelUp", Name::LevelUp},
                                                            {"OpenPortal", Name::OpenPortal},
                                                            {"Coin", Name::Coin},
                                                            {"FlagCapture", Name::FlagCapture},
                                                            {"Exp", Name::Exp},
                                                            {"RouletteSlot", Name::RouletteSlot},
                                                            {"WinGetItem", Name::WinGetItem},
                                                            {"LootboxFall", Name::LootboxFall},
                                                            {"LootboxOpen", Name::LootboxOpen}});
    }
}

void SoundBase::InitVolume() {
    // Takes the stored 0..1 volume, not the decibel figure sent to the mixer; without a manager
    // the volume is left as it was.
    if (SoundManager* manager = SoundManager::Instance(App())) {
        SetVolume(manager->SoundVolume());
    }
}

void SoundBase::Subscribe() {
    MAudioSource::Subscribe();
    if (SoundManager* manager = Manager()) {
        // The this pointer is the key under which both handlers are filed, and Unsubscribe removes
        // them by it.
        manager->Play.Add(this, [this](Name name) { OnPlayEvent(name); });
        manager->Stop.Add(this, [this](Name name) { StopEvent(name); });
    }
}

void SoundBase::Unsubscribe() {
    // The manager may already have been destroyed and cleared from the services, in which case
    // there is nothing to detach from.
    if (SoundManager* manager = SoundManager::Instance(App())) {
        manager->Play.RemoveAll(this);
        manager->Stop.RemoveAll(this);
    }
    MAudioSource::Unsubscribe();
}

void SoundBase::OnPlayEvent(Name name) {
    if (name != soundName || !audioSource) {
        return;
    }
    // Stopping first makes a repeat start from the beginning: a second Click during the first cuts
    // it off and plays anew.
    if (audioSource->IsPlaying()) {
        audioSource->Stop();
    }
    audioSource->Play();
}

void SoundBase::StopEvent(Name name) {
    if (name == soundName && audioSource && audioSource->IsPlaying()) {
        audioSource->Stop();
    }
}

}  // namespace game
