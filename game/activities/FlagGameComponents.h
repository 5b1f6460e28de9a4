#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

// "FlagGameManager", "FlagGameMarker", "FlagMarkerSign", "FlagGameController", "Flag", "FlagObj" and
// the panels "FlagInitialPanel", "FlagWaitingPanel", "FlagGamePanel", "FlagGamePanelEntry",
// "FlagFinalPanel".
void RegisterFlagGameComponents(engine::ComponentRegistry& registry);

}  // namespace game
