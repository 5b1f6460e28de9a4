/*
 * Measures a body for the log, on request or by a debug key. The search takes in the object and
 * its children.
 */
#include "game/effects/ShowMeshHeight.h"

#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/effects/DebugKeys.h"

namespace game {

void ShowMeshHeight::ShowHeight() {
    std::vector<engine::MeshRenderer*> renderers;
    Object().GetComponentsInChildren(renderers, true);
    for (const engine::MeshRenderer* r : renderers) {
        if (r->skinned) {
            // The bounds are in the mesh's own space, so the renderer's scale is applied: 1.8 high
            // at scale 0.5 logs 0.9.
            const float height = r->LocalBounds().Size().y * r->GetTransform().LocalScale().y;
            App().GetLog().Info(engine::Format("Height of {0}: {1} m", Object().Name(), height));
            return;
        }
    }
    App().GetLog().Info("No skinned mesh below " + Object().Name() + ".");
}

void ShowMeshHeight::Update(float) {
    if (DebugKeyDown(App(), 'H')) {
        ShowHeight();
    }
}

}  // namespace game
