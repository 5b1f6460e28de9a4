/*
 * Walks the canvases and has a UiPainter paint every node WalkUi visits. Screen canvases start at
 * the screen's corner with their own scale factor. World canvases are placed by projecting their
 * position and scaled by distance; only that point and a scale are used, so they are drawn upright
 * whatever their rotation.
 */
#include "frontend/UiRenderer.h"

#include <imgui.h>
#include <algorithm>

#include "engine/app/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTree.h"
#include "frontend/CameraView.h"
#include "frontend/UiPainter.h"

namespace frontend {

namespace {
constexpr float MinWorldScale = 0.05f;  // screen points per canvas unit below which a label is not drawn
}

void UiRenderer::DrawScreenCanvases(engine::Application& app, ImDrawList& list, glm::vec2 screenSize,
                                    const UiPointer* pointer) {
    engine::SetScreenSize(app, screenSize);
    UiPainter painter(list, _fonts, _textures, app.Content(), pointer, app.Time().time);
    for (engine::Canvas* canvas : engine::CanvasesInDrawOrder(app)) {
        const CanvasPlacement placement{glm::vec2(0.0f), canvas->ScaleFactor()};
        engine::WalkUi(*canvas, [&](const engine::UiNode& node) { painter.Paint(node, placement); });
    }
}

void UiRenderer::DrawWorldCanvases(engine::Application& app, ImDrawList& list, const CameraView& view,
                                   glm::vec2 screenSize) {
    _world.clear();
    // projection[1][1] is 1 / tan(half the vertical field of view).
    const float pointsPerUnitAtDepthOne = screenSize.y * view.projection[1][1] * 0.5f;
    for (engine::Canvas* canvas : app.FindObjectsOfType<engine::Canvas>()) {
        if (!canvas->IsEnabled() || canvas->renderMode != engine::Canvas::RenderMode::WorldSpace ||
            !canvas->IsRoot()) {
            continue;
        }
        const engine::Transform& transform = canvas->GetTransform();
        const glm::vec3 position = transform.Position();
        const float depth = view.Depth(position);
        const auto screen = view.WorldToScreen(position, screenSize);
        // Also keeps the division by depth below away from zero and from points behind the camera.
        if (!screen || depth <= 0.0f) {
            continue;
        }
        // The length of the matrix's first column is the scale along x, which is used for both
        // directions.
        const float unitsPerCanvasUnit = glm::length(glm::vec3(transform.LocalToWorld()[0]));
        const float scale = pointsPerUnitAtDepthOne / depth * unitsPerCanvasUnit;
        if (scale >= MinWorldScale) {
            _world.push_back({canvas, *screen, scale, depth});
        }
    }
    // Farthest first, so nearer canvases are painted over those behind them.
    std::sort(_world.begin(), _world.end(),
              [](const WorldCanvas& a, const WorldCanvas& b) { return a.depth > b.depth; });
    // No pointer is passed, so world canvases show no hover or press tint and no caret.
    UiPainter painter(list, _fonts, _textures, app.Content(), nullptr, app.Time().time);
    for (const WorldCanvas& w : _world) {
        const CanvasPlacement placement{w.origin, w.scale};
        engine::WalkUi(*w.canvas, [&](const engine::UiNode& node) { painter.Paint(node, placement); });
    }
}

}  // namespace frontend
