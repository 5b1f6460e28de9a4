/*
 * Binds the type names used in authored content to the component classes that implement them.
 * Content finds a component by the string alone, so renaming a string here breaks content that
 * still uses the old one, while renaming a class does not.
 */
#include "game/services/ServicesComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/services/AdTimeoutPanel.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticManager.h"
#include "game/services/ButtonClickSound.h"
#include "game/services/LanguageChoice.h"
#include "game/services/MusicBaseScript.h"
#include "game/services/PromoManager.h"
#include "game/services/RateUsPanel.h"
#include "game/services/SoundBase.h"
#include "game/services/SoundManager.h"
#include "game/services/SoundPlayer3D.h"
#include "game/services/TextLocalization.h"
#include "platform/ads/AdvertisementPanel.h"

namespace game {

void RegisterServicesComponents(engine::ComponentRegistry& registry) {
    registry.Register<TextLocalization>("TextLocalization");
    registry.Register<SoundManager>("SoundManager");
    registry.Register<SoundBase>("SoundBase");
    registry.Register<MusicBaseScript>("MusicBaseScript");
    // Registered separately although it derives from SoundBase, since each name stands for one
    // concrete type.
    registry.Register<SoundPlayer3D>("SoundPlayer3D");
    registry.Register<ButtonClickSound>("ButtonClickSound");
    registry.Register<AdsManager>("AdsManager");
    registry.Register<AdTimeoutPanel>("AdTimeoutPanel");
    registry.Register<AnalyticManager>("AnalyticManager");
    registry.Register<PromoManager>("PromoManager");
    registry.Register<RateUsPanel>("RateUsPanel");
    registry.Register<LanguageChoice>("LanguageChoice");
    // Lives in the platform namespace, but content names it without a qualifier like the others.
    registry.Register<platform::AdvertisementPanel>("AdvertisementPanel");
}

}  // namespace game
