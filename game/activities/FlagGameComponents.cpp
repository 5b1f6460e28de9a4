/*
 * Connects names used in data to the flag game's component classes. Its one function registers
 * each class with the engine's registry under a string spelled exactly like the class.
 */
#include "game/activities/FlagGameComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/activities/Flag.h"
#include "game/activities/FlagFinalPanel.h"
#include "game/activities/FlagGameController.h"
#include "game/activities/FlagGameManager.h"
#include "game/activities/FlagGameMarker.h"
#include "game/activities/FlagGamePanel.h"
#include "game/activities/FlagGamePanelEntry.h"
#include "game/activities/FlagInitialPanel.h"
#include "game/activities/FlagMarkerSign.h"
#include "game/activities/FlagWaitingPanel.h"

namespace game {

// The string is the key and the template argument is the class it stands for, so renaming a class
// here leaves its key as it was. Flag and FlagObj are two separate entries, as are FlagGamePanel
// and FlagGamePanelEntry.
void RegisterFlagGameComponents(engine::ComponentRegistry& registry) {
    registry.Register<FlagGameManager>("FlagGameManager");
    registry.Register<FlagGameMarker>("FlagGameMarker");
    registry.Register<FlagMarkerSign>("FlagMarkerSign");
    registry.Register<FlagGameController>("FlagGameController");
    registry.Register<Flag>("Flag");
    registry.Register<FlagObj>("FlagObj");
    registry.Register<FlagInitialPanel>("FlagInitialPanel");
    registry.Register<FlagWaitingPanel>("FlagWaitingPanel");
    registry.Register<FlagGamePanel>("FlagGamePanel");
    registry.Register<FlagGamePanelEntry>("FlagGamePanelEntry");
    registry.Register<FlagFinalPanel>("FlagFinalPanel");
}

}  // namespace game
