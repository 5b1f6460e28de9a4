/*
 * Turns a pointer click into the sound manager's Click sound, looking the manager up at each click
 * so that it may be created or removed at any time.
 */
#include "game/services/ButtonClickSound.h"

#include "game/services/SoundManager.h"

namespace game {

void ButtonClickSound::OnPointerClick() {
    if (SoundManager* manager = SoundManager::Instance(App())) {
        manager->PlaySound(SoundManager::SoundName::Click);
    }
}

}  // namespace game
