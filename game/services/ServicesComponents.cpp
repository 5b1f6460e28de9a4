#include "game/services/ServicesComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/services/ButtonClickSound.h"
#include "game/services/MusicBaseScript.h"
#include "game/services/SoundBase.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundPlayer3D.h"
#include "game/services/TextLocalization.h"

namespace game {

void RegisterServicesComponents(engine::ComponentRegistry& registry) {
    registry.Register<TextLocalization>("TextLocalization");
    registry.Register<SoundManager>("SoundManager");
    registry.Register<SoundBase>("SoundBase");
    registry.Register<MusicBaseScript>("MusicBaseScript");
    registry.Register<SoundPlayer3D>("SoundPlayer3D");
    registry.Register<ButtonClickSound>("ButtonClickSound");
}

}  // namespace game
