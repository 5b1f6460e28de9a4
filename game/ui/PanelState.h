#pragma once

namespace game {

// Disabled: hidden and off the panel stack. Active: visible. Freezed: hidden under another panel of
// the stack, waiting to come back as it was.
enum class PanelState { Disabled = 0, Active = 1, Freezed = 2 };

}  // namespace game
