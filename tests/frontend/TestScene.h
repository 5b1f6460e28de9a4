#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/app/Application.h"

namespace frontend::testing {

inline constexpr glm::vec4 ClearColor{0.2f, 0.3f, 0.4f, 1.0f};
inline constexpr glm::vec4 Red{0.9f, 0.1f, 0.1f, 1.0f};
inline constexpr glm::vec4 Blue{0.1f, 0.2f, 0.95f, 1.0f};
inline constexpr glm::vec4 PanelGreen{0.1f, 0.5f, 0.2f, 1.0f};
inline constexpr glm::vec4 ButtonOrange{1.0f, 0.55f, 0.0f, 1.0f};
inline constexpr glm::vec2 TestScreen{320.0f, 240.0f};  // the canvases' reference resolution

// An application with a manual clock and the render and UI component types, data in a temp folder.
engine::AppConfig TestConfig(const std::string& name);
void RegisterTypes(engine::Application& app);

// A floor, a red capsule at x -1.5 and a blue one at x 1.5, a main camera behind and above them,
// a sun, and the canvas "Menu": "Menu/Panel" (green, top right) with a title whose name is tagged
// gold, and the button "Menu/Play" (orange, bottom left).
void BuildScene(engine::Application& app);

// A world-space canvas "Title" over the red capsule: 200 × 50 canvas units at scale 0.01 (two metres
// by half a metre), 2.6 m up, with the title "<color=#fac004>7</color> Ann" on a dark holder.
void AddOverheadTitle(engine::Application& app);

// The canvas "Settings": the slider "Settings/Volume" (0..10 across 20..220, 20..40), the text
// field "Settings/Name" (20..220, 60..90), the button "Settings/Locked" that is not interactable
// (20..120, 100..130), and a plain panel "Settings/Backdrop" (230..310, 70..140).
void BuildSettings(engine::Application& app);

}  // namespace frontend::testing
