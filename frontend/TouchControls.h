#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>

struct ImDrawList;

namespace frontend {

// The on-screen joystick (bottom left), the "Jump" and "Voice" buttons (bottom right) and the look
// pad (the rest of the right half) for fingers, or a mouse when shown. Points are screen points.
class TouchControls {
public:
    using PointerId = std::int64_t;

    void SetScreenSize(glm::vec2 size) { _screen = size; }
    bool IsShown() const { return _shown; }
    void Show(bool shown) { _shown = shown; }

    // True when the press is the controls' (the UI was not hit first: the caller asks in order).
    bool Press(PointerId pointer, glm::vec2 point);
    void Move(PointerId pointer, glm::vec2 point);
    void Release(PointerId pointer);

    glm::vec2 Stick() const;    // -1..1, up is +y
    glm::vec2 TakeLookDelta();  // points dragged on the look pad since the last call, y down
    bool JumpHeld() const { return _jump.has_value(); }
    bool VoiceHeld() const { return _voice.has_value(); }

    void Draw(ImDrawList& list) const;

    // Layout, from the screen size.
    glm::vec2 StickCentre() const;
    float StickRadius() const;
    glm::vec2 JumpCentre() const;
    glm::vec2 VoiceCentre() const;
    float ButtonRadius() const;

private:
    float Unit() const;  // one layout unit: a share of the smaller screen side

    glm::vec2 _screen{1280.0f, 720.0f};
    bool _shown = false;
    std::optional<PointerId> _stick;
    glm::vec2 _stickPoint{0.0f};
    std::optional<PointerId> _jump;
    std::optional<PointerId> _voice;
    std::optional<PointerId> _look;
    glm::vec2 _lookLast{0.0f};
    glm::vec2 _lookDelta{0.0f};
};

}  // namespace frontend
