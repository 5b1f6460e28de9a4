/*
 * Works out how large a canvas is in its own units and which canvas governs a tree. The window
 * size enters through SetScreenSize, ScaleFactor turns it into pixels per unit, and Size and
 * RootRect derive the layout area from that. Nested canvases defer to the outermost one for their
 * scale, found by walking up the parents.
 */
#include "engine/ui/Canvas.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiProperties.h"

namespace engine {

void Canvas::Configure(const nlohmann::json& p) {
    ReadProperties(
        p, {{"renderMode", renderMode,
             [](const nlohmann::json& v) {
                 return ReadEnum<RenderMode>(
                     v, {{"ScreenSpace", RenderMode::ScreenSpace}, {"WorldSpace", RenderMode::WorldSpace}});
             }},
            {"scaleMode", scaleMode,
             [](const nlohmann::json& v) {
                 return ReadEnum<ScaleMode>(v, {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                                {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}});
             }},
            {"referenceResolution", referenceResolution,
             [](const nlohmann::json& v) {
                 const glm::vec2 size = ReadVec2(v);
                 // Written as a negation so that NaN is refused too. ScaleFactor divides by both
                 // sides and takes a logarithm, which needs them above zero.
                 if (!(size.x > 0 && size.y > 0)) {
                     throw std::invalid_argument("must be positive");
                 }
                 return size;
             }},
            {"matchWidthOrHeight", matchWidthOrHeight, Clamped(0.0f, 1.0f)},
            {"constantScale", constantScale, Positive},
            {"sortOrder", sortOrder}});
}

float Canvas::ScaleFactor() const {
    if (!IsRoot()) {
        // Not being a root means a canvas exists above, so the result isn't null, and that root
        // answers without recursing further.
        return RootCanvasOf(Object())->ScaleFactor();
    }
    if (renderMode == RenderMode::WorldSpace) {
        return 1.0f;
    }
    if (scaleMode == ScaleMode::ConstantPixelSize) {
        return constantScale;
    }
    const glm::vec2 screen = ScreenSize();
    // A window without area, such as a minimized one, would have no logarithm; 1 also keeps Size
    // from dividing by zero.
    if (screen.x <= 0 || screen.y <= 0) {
        return 1.0f;
    }
    // Blending in log space keeps a 2x wider screen and a 2x taller one symmetric.
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    // With a 1920x1080 reference, a 3840x1080 screen gives logs of 1 and 0. Matching width gives
    // 2, matching height 1, and the middle 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * matchWidthOrHeight);
}

glm::vec2 Canvas::Size() const {
    return ScreenSize() / ScaleFactor();
}

// The walk starts at the parent, so the object's own canvas doesn't count.
bool Canvas::IsRoot() const {
    for (const GameObject* o = Object().Parent(); o; o = o->Parent()) {
        if (o->GetComponent<Canvas>()) {
            return false;
        }
    }
    return true;
}

Rect Canvas::RootRect() const {
    if (renderMode == RenderMode::ScreenSpace) {
        return {{0.0f, 0.0f}, Size()};
    }
    const auto* rect = Object().GetComponent<RectTransform>();
    const glm::vec2 size = rect ? rect->sizeDelta : referenceResolution;
    const glm::vec2 pivot = rect ? rect->pivot : glm::vec2(0.5f);
    // Puts the pivot at the origin: a size of 200x100 with a centred pivot starts at (-100, -50).
    return {-size * pivot, size};
}

// Keeps walking after a hit, so the outermost canvas wins. Null when neither the object nor its
// ancestors have one.
Canvas* RootCanvasOf(const GameObject& object) {
    Canvas* root = nullptr;
    for (const GameObject* o = &object; o; o = o->Parent()) {
        if (auto* canvas = o->GetComponent<Canvas>()) {
            root = canvas;
        }
    }
    return root;
}

std::vector<Canvas*> CanvasesInDrawOrder(const Application& app) {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : app.FindObjectsOfType<Canvas>()) {
        if (canvas->IsEnabled() && canvas->renderMode == Canvas::RenderMode::ScreenSpace &&
            canvas->IsRoot()) {
            canvases.push_back(canvas);
        }
    }
    // Stable, so canvases with equal sortOrder keep the order in which they were found.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return canvases;
}

void SetScreenSize(const Application& app, glm::vec2 pixels) {
    for (Canvas* canvas : app.FindObjectsOfType<Canvas>(true)) {
        canvas->SetScreenSize(pixels);
    }
}

}  // namespace engine
