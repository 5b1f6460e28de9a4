#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
}

namespace game {

class SoundManager;

// Base of the game's audio source components: the engine source on the same object, pausing and
// resuming with the sound manager's events. Subscribes when first active if a manager exists.
class MAudioSource : public engine::Component {
public:
    engine::AudioSource* audioSource = nullptr;  // taken at creation; may be missing
    bool isPaused = false;
    bool isSubscribed = false;

    virtual void Subscribe();
    virtual void Unsubscribe();
    virtual void InitVolume() {}
    virtual void SetVolume(float volume);
    virtual void Pause();
    virtual void Resume();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    SoundManager* Manager() const;  // the manager taken when first active, while it still exists

private:
    bool _hadManager = false;
};

}  // namespace game
