/*
 * Turns SDL events into the engine's virtual buttons and axes, sharing mouse and fingers between
 * the UI, the touch controls and the camera look. Handle runs per event: it updates key flags,
 * drag owners and running sums, then lets FeedButtons pass on changed buttons at once. FeedFrame
 * runs once a frame, turns flags and sums into axes and empties its sums. A press settles who owns
 * a drag or finger, and later motion and release go to that owner. ReleaseAll drops held input
 * when the window loses focus.
 */
#include "frontend/InputMapper.h"

#include <SDL.h>
#include <algorithm>

#include "engine/input/InputState.h"
#include "frontend/UiPointer.h"

namespace frontend {

namespace {

// Lets the mouse use the touch controls as one more finger, with an id no real finger can have.
constexpr TouchControls::PointerId MousePointer = -1;
constexpr float MouseAxisPerPoint = 0.1f;  // fingers carry SDL's ids, which are never negative

glm::vec2 FingerPoint(const SDL_Event& event, glm::vec2 screenPoints) {
    // SDL gives finger positions as fractions of the window: x = 0.5 on a screen 1280 points wide
    // is 640.
    return {event.tfinger.x * screenPoints.x, event.tfinger.y * screenPoints.y};
}

float Axis(bool negative, bool positive) {
    // Opposite keys held together cancel to 0.
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

}  // namespace

void InputMapper::Handle(const SDL_Event& event, engine::Application& app, glm::vec2 screenPoints) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event, app, event.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            _pointer.Type(event.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID) {  // fingers come as finger events too
                HandleMouseButton(event, app, event.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            if (_mouseDrag == MouseDrag::Look) {
                // Summed rather than stored, since several motion events can arrive before
                // FeedFrame uses them.
                _lookDelta +=
                    glm::vec2(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel));
            } else if (_mouseDrag == MouseDrag::Touch) {
                _touch.Move(MousePointer,
                            {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            } else {
                // Covers a UI drag and a mouse with no button held alike.
                _pointer.Move(app, {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            }
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
            // A wheel over a scroll view scrolls it; anywhere else it zooms the camera.
            if (!_pointer.Scroll(app, {static_cast<float>(x), static_cast<float>(y)},
                                 {static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)})) {
                // Reached only when no scroll view took the wheel, so one notch never both scrolls
                // and zooms.
                _zoomNotches += static_cast<float>(event.wheel.y);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(event, app, screenPoints);
            break;
        case SDL_WINDOWEVENT:
            // Key and button releases may go to another window from now on, so whatever is held
            // would otherwise stay down.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ReleaseAll(app);
            }
            break;
        default:
            break;
    }
    // Runs after each event, not each frame, so a press and release within one frame both reach
    // the engine as changes.
    FeedButtons(app);
}

// Sends a button only when its combined state differs from the last one sent. With jump held on
// both the key and the touch control, letting go of the key sends nothing; the release goes out
// when the touch ends too.
void InputMapper::FeedButtons(engine::Application& app) {
    const bool jump = _jumpKey || _touch.JumpHeld();
    const bool voice = _voiceKey || _touch.VoiceHeld();
    if (jump == _jumpFed && voice == _voiceFed && _submitKey == _submitFed) {
        return;
    }
    engine::InputState& input = engine::InputState::Of(app);
    if (_submitKey != _submitFed) {
        input.SetButton("Submit", _submitKey);
        _submitFed = _submitKey;
    }
    if (jump != _jumpFed) {
        input.SetButton("Jump", jump);
        _jumpFed = jump;
    }
    if (voice != _voiceFed) {
        input.SetButton("Voice", voice);
        _voiceFed = voice;
    }
}

void InputMapper::ReleaseAll(engine::Application& app) {
    _left = _right = _forward = _back = false;
    _jumpKey = _voiceKey = _submitKey = false;
    // Must match InputState::ReleaseAll below; a flag left true would make the next FeedButtons
    // report a release that has already happened.
    _jumpFed = _voiceFed = _submitFed = false;
    const bool touchShown = _touch.IsShown();
    // A fresh object forgets every finger it was tracking; only whether the controls are shown
    // carries over.
    _touch = TouchControls{};
    _touch.Show(touchShown);
    _mouseDrag = MouseDrag::None;
    _uiFinger.reset();
    _lookDelta = glm::vec2(0.0f);
    engine::InputState::Of(app).ReleaseAll();
}

// One key can act in several roles, tried in order: a debug button, Submit, an edit command for
// the focused field, and last a movement or action key. Scancodes name physical positions, so the
// movement keys keep their place on any keyboard layout.
void InputMapper::HandleKey(const SDL_Event& event, engine::Application& app, bool down) {
    const SDL_Scancode key = event.key.keysym.scancode;
    const bool letter = key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z;
    if (letter && event.key.repeat == 0 && (!down || _pointer.FocusedField() == nullptr)) {
        // Every letter is also the button "Key " + the letter (the debug keys); a release always
        // counts, so a letter held while a field takes the keyboard is not left down.
        const char name[] = {'K', 'e', 'y', ' ', static_cast<char>('A' + (key - SDL_SCANCODE_A)), '\0'};
        engine::InputState::Of(app).SetButton(name, down);
    }
    if (key == SDL_SCANCODE_LSHIFT && event.key.repeat == 0) {
        engine::InputState::Of(app).SetButton("Left Shift", down);  // runs the debug test walker
    }
    if (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER) {
        // Enter is the game's "Submit" whether or not a field has the keyboard: it opens the chat's
        // input, and leaving the input with it sends the line. The game may focus a field for it.
        _submitKey = down;
        if (down) {
            _pointer.ExpectFocus();
        }
    }
    // A focused field takes the key, so typing W or a space does not walk or jump. The characters
    // themselves arrive as SDL_TEXTINPUT.
    if (_pointer.FocusedField() != nullptr) {
        // Repeats are let through, so holding Backspace keeps deleting.
        if (down && key == SDL_SCANCODE_BACKSPACE) {
            _pointer.Backspace();
        } else if (down && (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER ||
                            key == SDL_SCANCODE_ESCAPE)) {
            _pointer.EndEdit();
        }
        return;
    }
    if (event.key.repeat == 0) {
        SetKey(key, down);
    }
}

// Each direction has its own flag, so with A and D both held, letting go of D leaves the player
// moving left instead of standing still.
void InputMapper::SetKey(int scancode, bool down) {
    switch (scancode) {
        case SDL_SCANCODE_A:
        case SDL_SCANCODE_LEFT:
            _left = down;
            break;
        case SDL_SCANCODE_D:
        case SDL_SCANCODE_RIGHT:
            _right = down;
            break;
        case SDL_SCANCODE_W:
        case SDL_SCANCODE_UP:
            _forward = down;
            break;
        case SDL_SCANCODE_S:
        case SDL_SCANCODE_DOWN:
            _back = down;
            break;
        case SDL_SCANCODE_SPACE:
            _jumpKey = down;
            break;
        case SDL_SCANCODE_V:
            _voiceKey = down;
            break;
        default:
            break;
    }
}

// The press picks the owner of the drag and stores it in _mouseDrag, which the motion events in
// Handle consult until the same button is released. The right button goes straight to looking; the
// left one is offered to the UI, then to the touch controls, and turns the camera if neither takes
// it.
void InputMapper::HandleMouseButton(const SDL_Event& event, engine::Application& app, bool down) {
    const int button = event.button.button;
    if (button != SDL_BUTTON_LEFT && button != SDL_BUTTON_RIGHT) {
        return;
    }
    const glm::vec2 point{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
    if (down) {
        if (_mouseDrag != MouseDrag::None) {
            return;  // one drag at a time; the other button waits for it to end
        }
        _dragButton = button;
        if (button == SDL_BUTTON_RIGHT) {
            _mouseDrag = MouseDrag::Look;
        } else if (_pointer.Press(app, point)) {
            _mouseDrag = MouseDrag::Ui;
        } else if (_touch.Press(MousePointer, point)) {
            _mouseDrag = MouseDrag::Touch;
        } else {
            _mouseDrag = MouseDrag::Look;
        }
        return;
    }
    // The other button's release must not end a drag it did not start.
    if (button != _dragButton) {
        return;
    }
    // A look drag needs no release call, as it only adds to _lookDelta.
    if (_mouseDrag == MouseDrag::Ui) {
        _pointer.Release(app, point);
    } else if (_mouseDrag == MouseDrag::Touch) {
        _touch.Release(MousePointer);
    }
    _mouseDrag = MouseDrag::None;
}

// At most one finger drives the UI, remembered in _uiFinger; the others go to the touch controls,
// so one thumb can steer while another finger presses a button.
void InputMapper::HandleFinger(const SDL_Event& event, engine::Application& app, glm::vec2 screenPoints) {
    const auto finger = static_cast<TouchControls::PointerId>(event.tfinger.fingerId);
    const glm::vec2 point = FingerPoint(event, screenPoints);
    if (event.type == SDL_FINGERDOWN) {
        _touch.Show(true);
        // The controls sit at the screen's edges; the UI over them comes first.
        if (!_uiFinger && _pointer.Press(app, point)) {
            _uiFinger = finger;
        } else {
            _touch.Press(finger, point);
        }
    } else if (event.type == SDL_FINGERMOTION) {
        // An empty _uiFinger equals no finger, so this also sends motion to the touch controls
        // when the UI holds none.
        if (_uiFinger == finger) {
            _pointer.Move(app, point);
        } else {
            _touch.Move(finger, point);
        }
    } else {
        if (_uiFinger == finger) {
            _pointer.Release(app, point);
            // Frees the UI for the next finger that goes down.
            _uiFinger.reset();
        } else {
            _touch.Release(finger);
        }
    }
}

// Builds the frame's ControlState and feeds the same values to the engine as axes. Call it once
// per frame after the events, since it consumes the look and zoom sums.
ControlState InputMapper::FeedFrame(engine::Application& app, float dt) {
    ControlState state;
    // Movement flags are ignored while a field has the keyboard; the touch stick below still
    // works.
    if (_pointer.FocusedField() == nullptr) {
        state.move = {Axis(_left, _right), Axis(_back, _forward)};
    }
    if (glm::length(state.move) > 1.0f) {
        // Right and forward together are (1, 1), of length 1.41, and become about (0.71, 0.71).
        state.move = glm::normalize(state.move);  // a diagonal walks no faster than a full stick
    }
    const glm::vec2 stick = _touch.Stick();
    // The stronger of keys and stick wins; adding them could exceed full speed.
    if (glm::length(stick) > glm::length(state.move)) {
        state.move = stick;
    }
    const glm::vec2 drag = _lookDelta + _touch.TakeLookDelta();
    _lookDelta = glm::vec2(0.0f);
    // Guards the division. With no time passed the look axes stay 0, though the drag still reaches
    // the Mouse axes below.
    if (dt > 0) {
        // Dividing by dt makes the turn depend on drag speed, not frame rate: 10 points in 0.02 s
        // are 500 points per second, then taken as a share of FullLookSpeed. Screen y grows
        // downwards, hence the sign change for looking up.
        const glm::vec2 speed = drag / dt / FullLookSpeed;
        state.look = glm::clamp(glm::vec2(speed.x, -speed.y), glm::vec2(-1.0f), glm::vec2(1.0f));
    }
    state.zoom = _zoomNotches;
    _zoomNotches = 0;
    // The state as last sent by FeedButtons, so the result agrees with what the engine holds.
    state.jump = _jumpFed;
    state.voice = _voiceFed;
    engine::InputState& input = engine::InputState::Of(app);
    // Set on every call, zeros included, so an axis returns to rest once its input ends.
    input.SetAxis("Horizontal", state.move.x);
    input.SetAxis("Vertical", state.move.y);
    input.SetAxis("HorizontalLook", state.look.x);
    input.SetAxis("VerticalLook", state.look.y);
    input.SetAxis("Zoom", state.zoom);
    // The look drag as pointer movement, a tenth of a unit per point, up positive: the free camera's.
    input.SetAxis("Mouse X", drag.x * MouseAxisPerPoint);
    // Neither divided by dt nor clamped, unlike the look axes: a drag of 12 points down gives
    // -1.2.
    input.SetAxis("Mouse Y", -drag.y * MouseAxisPerPoint);
    return state;
}

}  // namespace frontend
