/*
 * Builds the small fixed world that frontend tests draw and click: a lit scene of a floor and two
 * capsules, and JSON menus laid out at known points. RegisterTypes has to run before the JSON is
 * instantiated, because the JSON names its components by type; BuildScene and BuildSettings call
 * it themselves, while AddOverheadTitle leans on an earlier call. Some numbers are repeated by
 * hand: the menu's green and orange match PanelGreen and ButtonOrange, and the reference
 * resolution matches TestScreen, so they change together.
 */
#include "TestScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiComponents.h"

namespace frontend::testing {

namespace {

// A menu over the scene: a panel with a title whose name is in gold, and a button, on a canvas
// whose reference resolution is the window's, so canvas units are screen points.
const char* const MenuJson = R"({
    "name": "Menu",
    "components": [{"type": "Canvas", "referenceResolution": [320, 240]}],
    "children": [
        {"name": "Panel",
         "components": [
            {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
             "anchoredPosition": [-10, 10], "sizeDelta": [130, 50]},
            {"type": "Image", "color": [0.1, 0.5, 0.2, 1]}],
         "children": [
            {"name": "Title",
             "components": [
                {"type": "RectTransform", "stretch": true},
                {"type": "Text", "text": "Hi <color=#ffd700>ANN</color>", "fontSize": 24,
                 "alignment": "MiddleCenter"}]}]},
        {"name": "Play",
         "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
             "anchoredPosition": [10, -10], "sizeDelta": [90, 36]},
            {"type": "Image", "color": [1, 0.55, 0, 1]},
            {"type": "Button"}],
         "children": [
            {"name": "Label",
             "components": [
                {"type": "RectTransform", "stretch": true},
                {"type": "Text", "text": "Play", "fontSize": 18, "alignment": "MiddleCenter",
                 "color": "#000000"}]}]}
    ]
})";

// Anchor and pivot 0, 0 are the top left corner with y growing down, so anchoredPosition and
// sizeDelta read as screen points: the field starts at 20, 60 and ends at 220, 90. The four
// rectangles do not overlap each other. When the menu is built too, its panel covers 180..310 by
// 10..60 and meets the slider's right end, so presses meant for the slider belong left of 180.
const char* const SettingsJson = R"({
    "name": "Settings",
    "components": [{"type": "Canvas", "referenceResolution": [320, 240]}],
    "children": [
        {"name": "Backdrop",
         "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [230, 70], "sizeDelta": [80, 70]},
            {"type": "Image", "color": [0.2, 0.2, 0.2, 1]}]},
        {"name": "Volume",
         "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [20, 20], "sizeDelta": [200, 20]},
            {"type": "Slider", "minValue": 0, "maxValue": 10}]},
        {"name": "Name",
         "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [20, 60], "sizeDelta": [200, 30]},
            {"type": "Image", "color": [1, 1, 1, 1]},
            {"type": "InputField", "placeholder": "Your name"}]},
        {"name": "Locked",
         "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [20, 100], "sizeDelta": [100, 30]},
            {"type": "Image", "color": [0.5, 0.5, 0.5, 1]},
            {"type": "Button", "interactable": false}]}
    ]
})";

const char* const TitleJson = R"({
    "name": "Title",
    "position": [-1.5, 2.6, 0],
    "scale": [0.01, 0.01, 0.01],
    "components": [
        {"type": "Canvas", "renderMode": "WorldSpace"},
        {"type": "RectTransform", "sizeDelta": [200, 50]}],
    "children": [
        {"name": "Holder",
         "components": [
            {"type": "RectTransform", "stretch": true},
            {"type": "Image", "color": [0, 0, 0, 1]}],
         "children": [
            {"name": "Text",
             "components": [
                {"type": "RectTransform", "stretch": true},
                {"type": "Text", "text": "<color=#fac004>7</color> Ann", "fontSize": 36,
                 "alignment": "MiddleCenter"}]}]}
    ]
})";

// The assertion needs a void function and ends just this one: a failed build is recorded with the
// app's logged errors, and the caller goes on. Malformed JSON throws from parse before that.
void Instantiate(engine::Application& app, const char* json, const char* name) {
    ASSERT_NE(app.InstantiateJson(nlohmann::json::parse(json), name), nullptr)
        << ::testing::PrintToString(app.GetLog().Errors());
}

engine::MeshRenderer& AddMesh(engine::Application& app, const char* name, engine::MeshRenderer::Shape shape,
                              glm::vec3 position, glm::vec3 size, glm::vec4 color) {
    engine::GameObject& object = app.CreateObject(name);
    object.GetTransform().SetPosition(position);
    auto& mesh = object.AddComponent<engine::MeshRenderer>();
    mesh.shape = shape;
    // The size is set on the mesh, and the transform's scale is left alone.
    mesh.size = size;
    mesh.color = color;
    return mesh;
}

}  // namespace

// Tests that pass the same name get the same folder, so fixtures that may run at once need
// different names. Nothing is created on disk here.
engine::AppConfig TestConfig(const std::string& name) {
    engine::AppConfig config;
    config.dataDir = std::filesystem::temp_directory_path() / name;
    config.contentDir = config.dataDir / "content";
    config.clock = std::make_shared<engine::ManualClock>();
    return config;
}

// An app that gets both the scene and the settings comes through here twice, so registering a type
// again has to stay harmless.
void RegisterTypes(engine::Application& app) {
    engine::RegisterRenderComponents(app.ComponentTypes());
    engine::RegisterUiComponents(app.ComponentTypes());
}

void BuildScene(engine::Application& app) {
    RegisterTypes(app);
    Instantiate(app, MenuJson, "test menu");
    using Shape = engine::MeshRenderer::Shape;
    // The floor is 0.1 thick and centred at -0.05, which puts its top at height 0; the capsules
    // are 2 tall and centred at 1, so they stand on it.
    AddMesh(app, "Floor", Shape::Box, {0, -0.05f, 0}, {12, 0.1f, 12}, {0.5f, 0.55f, 0.5f, 1});
    AddMesh(app, "Red player", Shape::Capsule, {-1.5f, 1, 0}, {1, 2, 1}, Red);
    AddMesh(app, "Blue player", Shape::Capsule, {1.5f, 1, 0}, {1, 2, 1}, Blue);
    engine::GameObject& cameraObject = app.CreateObject("Main camera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.clearColor = ClearColor;
    cameraObject.GetTransform().SetPosition({0, 3, -7});
    cameraObject.GetTransform().SetRotation(engine::EulerDegrees(15, 0, 0));
    engine::GameObject& sun = app.CreateObject("Sun");
    sun.AddComponent<engine::Light>();
    sun.GetTransform().SetRotation(engine::EulerDegrees(50, -30, 0));
}

void AddOverheadTitle(engine::Application& app) {
    Instantiate(app, TitleJson, "test title");
}

void BuildSettings(engine::Application& app) {
    RegisterTypes(app);
    Instantiate(app, SettingsJson, "test settings");
}

}  // namespace frontend::testing
