/*
 * Ties the audio source on an object to the sound manager's pause and resume events. Awake finds
 * the source, Start sets the volume and subscribes, and OnDestroy takes the subscription back.
 * Derived classes add their own events by overriding Subscribe and Unsubscribe and calling these
 * versions too.
 */
#include "game/services/MAudioSource.h"

#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "game/services/SoundManager.h"

namespace game {

void MAudioSource::Awake() {
    audioSource = Object().GetComponent<engine::AudioSource>();
}

void MAudioSource::Start() {
    // Must be set before Subscribe, which gets its manager through Manager() and would do nothing
    // while this is false. It is decided once: a manager created later is not picked up.
    _hadManager = SoundManager::Instance(App()) != nullptr;
    InitVolume();
    if (_hadManager) {
        Subscribe();
    }
}

void MAudioSource::OnDestroy() {
    // The handlers capture this object, so they must be gone before it is. The call is virtual, so
    // handlers added by a derived class are removed as well.
    if (isSubscribed && SoundManager::Instance(App())) {
        Unsubscribe();
    }
}

SoundManager* MAudioSource::Manager() const {
    return _hadManager ? SoundManager::Instance(App()) : nullptr;
}

void MAudioSource::Subscribe() {
    SoundManager* manager = Manager();
    if (!manager) {
        return;
    }
    isSubscribed = true;
    manager->AudioPause.Add(this, [this] { Pause(); });
    manager->AudioResume.Add(this, [this] { Resume(); });
}

void MAudioSource::Unsubscribe() {
    if (SoundManager* manager = SoundManager::Instance(App())) {
        manager->AudioPause.RemoveAll(this);
        manager->AudioResume.RemoveAll(this);
    }
    isSubscribed = false;
}

void MAudioSource::SetVolume(float volume) {
    if (audioSource) {
        audioSource->SetVolume(volume);
    }
}

void MAudioSource::Pause() {
    if (audioSource) {
        audioSource->Pause();
    }
    isPaused = true;
}

void MAudioSource::Resume() {
    // A resume without a pause before it is ignored and does not touch the source.
    if (!isPaused) {
        return;
    }
    isPaused = false;
    if (audioSource) {
        audioSource->UnPause();
    }
}

}  // namespace game
