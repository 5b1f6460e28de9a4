#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/app/FrameSystem.h"

namespace engine {

class Application;

// The virtual axes and buttons of one application ("Horizontal", "Vertical", "HorizontalLook",
// "VerticalLook", "Jump", "Voice", or any other name), fed by the window, by bots and by tests alike.
// What was fed since the previous frame began becomes the current frame's input when the next frame
// begins, so every reader in a frame sees the same values, and a button's down and up edges are true
// for exactly one frame each (both, for a press and release between two frames). Unknown names read
// as 0 and false.
class InputState final : public IFrameSystem {
public:
    // The application's input, created and added to the frame loop on first use.
    static InputState& Of(Application& app);

    float GetAxis(std::string_view name) const;
    bool GetButton(std::string_view name) const;      // held during this frame
    bool GetButtonDown(std::string_view name) const;  // went down since the previous frame
    bool GetButtonUp(std::string_view name) const;    // went up since the previous frame

    // Feeding. Axis values are taken as given: sticks give -1..1, pointer deltas may exceed it.
    void SetAxis(std::string_view name, float value);
    void PressButton(std::string_view name);
    void ReleaseButton(std::string_view name);
    void SetButton(std::string_view name, bool held) { held ? PressButton(name) : ReleaseButton(name); }
    void ReleaseAll();  // every button up and every axis at 0, as when the window loses focus

    void BeginFrame(Application& app) override;

private:
    struct Button {
        bool fedHeld = false;  // as last fed
        bool pressedSinceFrame = false;
        bool releasedSinceFrame = false;
        bool held = false;  // this frame's view
        bool down = false;
        bool up = false;
    };
    struct Axis {
        float fed = 0;
        float value = 0;  // this frame's view
    };

    std::map<std::string, Button, std::less<>> _buttons;
    std::map<std::string, Axis, std::less<>> _axes;
};

}  // namespace engine
