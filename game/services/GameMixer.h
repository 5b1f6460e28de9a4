#pragma once

namespace engine {
class AudioMixer;
}

namespace game {

// The game's mixer groups, all under the master volume ("Game"): named sounds and music through
// "Sound", social animation sounds through "AnimSound", other players' voices through "Voice".
void SetUpGameMixer(engine::AudioMixer& mixer);

}  // namespace game
