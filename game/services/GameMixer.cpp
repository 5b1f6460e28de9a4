#include "game/services/GameMixer.h"

#include "engine/audio/AudioMixer.h"
#include "game/services/SoundManager.h"

namespace game {

namespace {
// The stored volumes reach +20 dB at full scale (volume × 100 − 80), on two stages in a row; the
// headroom takes that back, so at full volumes a clip plays at its own level.
constexpr float HeadroomDb = -40;
constexpr float FullVolumeDb = 20;
}  // namespace

void SetUpGameMixer(engine::AudioMixer& mixer) {
    mixer.AddGroup("Headroom", "Master", HeadroomDb);
    mixer.AddGroup("Game", "Headroom", FullVolumeDb);
    mixer.AddGroup("Sound", "Game", FullVolumeDb);
    mixer.AddGroup("AnimSound", "Game", SoundManager::GetDBs(0.5f));
    mixer.AddGroup("Voice", "Game", FullVolumeDb);
    mixer.ExposeParameter(SoundManager::MasterParameter, "Game");
    mixer.ExposeParameter(SoundManager::SoundParameter, "Sound");
    mixer.ExposeParameter(SoundManager::AnimSoundParameter, "AnimSound");
}

}  // namespace game
