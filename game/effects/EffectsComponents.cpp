/*
 * Ties the names used in templates to the component classes of this folder. A single call fills
 * the given registry, and nothing is kept here. A new component needs both its header above and a
 * line below before it can be made by name.
 */
#include "game/effects/EffectsComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/effects/CustomSlider.h"
#include "game/effects/FollowTransformPosition.h"
#include "game/effects/GuideArrow.h"
#include "game/effects/LayoutElementFixedAspect.h"
#include "game/effects/LoadingAnimation.h"
#include "game/effects/LookAtPlayer.h"
#include "game/effects/OpenUrlButton.h"
#include "game/effects/PaintParticleSystem.h"
#include "game/effects/PlayerFX.h"
#include "game/effects/RandomMove.h"
#include "game/effects/Rotator.h"
#include "game/effects/SelfDestroy.h"
#include "game/effects/ShowMeshHeight.h"
#include "game/effects/TapToHide.h"
#include "game/effects/Water.h"

namespace game {

void RegisterEffectsComponents(engine::ComponentRegistry& registry) {
    // The string is what templates refer to and the type is what gets made; here the two match,
    // but renaming a class must leave the string alone or change the templates too.
    registry.Register<SelfDestroy>("SelfDestroy");
    registry.Register<Rotator>("Rotator");
    registry.Register<PortalFX_AxisRotateByTime>("PortalFX_AxisRotateByTime");
    registry.Register<RandomMove>("RandomMove");
    registry.Register<PaintParticleSystem>("PaintParticleSystem");
    registry.Register<PlayerFX>("PlayerFX");
    registry.Register<ShowMeshHeight>("ShowMeshHeight");
    registry.Register<LookAtPlayer>("LookAtPlayer");
    registry.Register<FollowTransformPosition>("FollowTransformPosition");
    registry.Register<LayoutElementFixedAspect>("LayoutElementFixedAspect");
    registry.Register<CustomSlider>("CustomSlider");
    registry.Register<LoadingAnimation>("LoadingAnimation");
    registry.Register<TapToHide>("TapToHide");
    registry.Register<OpenUrlButton>("OpenUrlButton");
    // Derived from OpenUrlButton but registered on its own, because its Configure also reads
    // "alternativeUrl".
    registry.Register<VariantOpenUrlButton>("VariantOpenUrlButton");
    registry.Register<GuideArrow>("GuideArrow");
    registry.Register<Water>("Water");
    // Declared in Water.h beside Water; it shares no base with it other than Component, so it
    // needs its own entry.
    registry.Register<WaterScroller>("WaterScroller");
}

}  // namespace game
