#pragma once

#include <glm/glm.hpp>
#include <optional>

#include "frontend/ControlState.h"
#include "frontend/TouchControls.h"

union SDL_Event;

namespace engine {
class Application;
}

namespace frontend {

class UiPointer;

// Turns the window's keyboard, mouse and touch events into the engine's virtual input
// (engine::InputState) and UI presses. Keys: WASD or arrows move, Space jumps, V held talks, and every
// letter is also the button "Key " + the upper-case letter. The
// mouse presses the UI first; Enter is the button "Submit"; a right drag, or a left drag that began on free
// space, looks around; the drag is also the axes "Mouse X" and "Mouse Y". Left shift is the button "Left
// Shift". Fingers press the UI, then the on-screen controls, and drag on the right half to look. While a text
// field has the keyboard, typing goes there and the avatar stands still. Buttons are fed as they go down and
// up, so a tap shorter than a frame still counts; axes once per frame.
class InputMapper {
public:
    explicit InputMapper(UiPointer& pointer) : _pointer(pointer) {}

    void SetScreenSize(glm::vec2 points) { _touch.SetScreenSize(points); }
    // screenPoints: the window's size in points, to place normalised finger positions.
    void Handle(const SDL_Event& event, engine::Application& app, glm::vec2 screenPoints);

    // Feeds the axes for a frame of dt seconds (look drags since the last call become axis values);
    // call after the frame's events, before the engine's frame. Returns what it fed.
    ControlState FeedFrame(engine::Application& app, float dt);
    void ReleaseAll(engine::Application& app);  // the window lost the keyboard

    TouchControls& Touch() { return _touch; }
    const TouchControls& Touch() const { return _touch; }

    // Screen points per second of drag that turn the look axes fully.
    static constexpr float FullLookSpeed = 600.0f;

private:
    void HandleKey(const SDL_Event& event, engine::Application& app, bool down);
    void HandleMouseButton(const SDL_Event& event, engine::Application& app, bool down);
    void HandleFinger(const SDL_Event& event, engine::Application& app, glm::vec2 screenPoints);
    void SetKey(int scancode, bool down);
    void FeedButtons(engine::Application& app);

    UiPointer& _pointer;
    TouchControls _touch;
    bool _left = false, _right = false, _forward = false, _back = false;
    bool _jumpKey = false;
    bool _voiceKey = false;
    bool _jumpFed = false;  // as last told to the engine
    bool _voiceFed = false;
    bool _submitKey = false;  // Enter, fed as the button "Submit"
    bool _submitFed = false;
    enum class MouseDrag { None, Ui, Look, Touch };
    MouseDrag _mouseDrag = MouseDrag::None;
    int _dragButton = 0;                    // the SDL button that began the drag
    std::optional<std::int64_t> _uiFinger;  // the finger that pressed the UI
    glm::vec2 _lookDelta{0.0f};
    float _zoomNotches = 0;  // wheel notches not taken by a scroll view since the last frame
};

}  // namespace frontend
