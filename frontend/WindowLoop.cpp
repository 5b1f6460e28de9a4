/*
 * Drives the application frame by frame: window events become input, the engine steps, then the
 * scene and the UI are drawn and the buffers swapped. Run repeats Frame, measures the time that
 * becomes the next frame's dt, paces the loop and saves a screenshot at the end if a path is
 * given. PollInput and Render can also be called separately around an engine step. A close request
 * is remembered in a flag, and a requested capture is taken inside Render.
 */
#include "frontend/WindowLoop.h"

#include <SDL.h>
#include <imgui.h>
#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "frontend/Gl.h"
#include "frontend/ImGuiLayer.h"
#include "frontend/InputMapper.h"
#include "frontend/SceneRenderer.h"
#include "frontend/SceneTarget.h"
#include "frontend/UiPointer.h"
#include "frontend/UiRenderer.h"
#include "frontend/Window.h"

namespace frontend {

namespace {
constexpr float MaxFrameSeconds = 0.1f;  // a stalled frame (a drag of the window) is not replayed in full

// Rounds to one decimal for the log: 16.67 becomes 16.7.
double Tenths(double value) {
    return std::round(value * 10.0) / 10.0;
}
}  // namespace

// Members are built in the header's declaration order, not in the order of this list. _imgui must
// stay declared before _ui, which takes its fonts, and _pointer before _input, which is given a
// reference to it.
WindowLoop::WindowLoop(Window& window, engine::Application& app)
    : _window(window),
      _app(app),
      _imgui(std::make_unique<ImGuiLayer>(window)),
      _scene(std::make_unique<SceneRenderer>()),
      _sceneTarget(std::make_unique<SceneTarget>()),
      _ui(std::make_unique<UiRenderer>(_imgui->Fonts())),
      _pointer(std::make_unique<UiPointer>()),
      _input(std::make_unique<InputMapper>(*_pointer)) {
    const FontReport& fonts = _imgui->GetFontReport();
    if (fonts.systemFace) {
        _app.GetLog().Info(fonts.line);
    } else {
        _app.GetLog().Error(fonts.line);
    }
    if (!_sceneTarget->IsValid()) {
        _app.GetLog().Error("Edge smoothing could not start, edges stay sharp: " + _sceneTarget->Error());
    }
    if (!_scene->IsValid()) {
        _app.GetLog().Error("The scene renderer could not start: " + _scene->Error());
    }
}

// Defined here because the header only forward-declares the classes its unique_ptr members must
// delete.
WindowLoop::~WindowLoop() = default;

const FontReport& WindowLoop::Fonts() const {
    return _imgui->GetFontReport();
}

const UiFonts& WindowLoop::Faces() const {
    return _imgui->Fonts();
}

bool WindowLoop::IsReady() const {
    // Only the scene renderer counts: when edge smoothing fails, the constructor logs it and the
    // loop is still ready.
    return _scene->IsValid();
}

std::uint64_t WindowLoop::Run(const LoopOptions& options) {
    std::uint64_t frames = 0;
    std::uint64_t last = SDL_GetPerformanceCounter();
    const std::uint64_t first = last;
    std::uint64_t workTicks = 0;  // the frames' own time, without the pacing's sleep
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // No frame has been measured yet, so the first one assumes a single refresh period, 1/60 s at
    // 60 Hz.
    float dt = options.fixedFrameSeconds.value_or(1.0f / static_cast<float>(_window.RefreshRate()));
    while (options.maxFrames == 0 || frames < options.maxFrames) {
        const std::uint64_t start = SDL_GetPerformanceCounter();
        // The capture has to be requested before the frame it belongs to. With no frame limit the
        // last frame can't be known in advance, and the block after the loop takes care of it.
        const bool lastFrame = options.maxFrames != 0 && frames + 1 == options.maxFrames;
        if (lastFrame && !options.screenshotPath.empty()) {
            RequestCapture();
        }
        const bool open = Frame(dt);
        ++frames;
        workTicks += SDL_GetPerformanceCounter() - start;
        if (!open) {
            break;
        }
        if (options.paceFrames) {
            Pace(start);
        }
        const std::uint64_t now = SDL_GetPerformanceCounter();
        if (!options.fixedFrameSeconds) {
            // Measured from the end of the previous round, so the pacing's sleep is part of dt and
            // game time keeps up with real time. A stall of 0.5 s still gives 0.1.
            dt = std::min(static_cast<float>(static_cast<double>(now - last) / frequency), MaxFrameSeconds);
        }
        last = now;
    }
    ReportFrameTimes(frames, static_cast<double>(SDL_GetPerformanceCounter() - first) / frequency,
                     static_cast<double>(workTicks) / frequency);
    if (!options.screenshotPath.empty()) {
        // A run that ended by closing the window may have no capture yet. One more frame is drawn
        // for it, and the returned count leaves that frame out.
        if (!_lastCapture) {
            RequestCapture();
            Frame(dt);
        }
        if (_lastCapture && SavePng(*_lastCapture, options.screenshotPath)) {
            _app.GetLog().Info("Screenshot saved to " + options.screenshotPath.string());
        } else {
            _app.GetLog().Error("Screenshot could not be saved to " + options.screenshotPath.string());
        }
    }
    return frames;
}

bool WindowLoop::Frame(float dt) {
    // Input comes first so that the step already sees this frame's events. The frame in which the
    // window closes is still stepped and drawn.
    const bool open = PollInput(dt);
    _app.Step(dt);
    Render();
    return open;
}

bool WindowLoop::PollInput(float dt) {
    const glm::vec2 screen = _window.Size();
    _input->SetScreenSize(screen);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        _imgui->ProcessEvent(event);
        _input->Handle(event, _app, screen);
        // The window's ID is compared because SDL's queue serves the whole process, and closing
        // another window must not end this loop.
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
             event.window.windowID == SDL_GetWindowID(_window.Handle()))) {
            _quitRequested = true;
        }
    }
    _input->FeedFrame(_app, dt);
    _pointer->AdoptFocus(_app);
    // The platform's text input (and its on-screen keyboard) follows the focused field.
    const bool typing = _pointer->FocusedField() != nullptr;
    // SDL is called only when its state differs from the wanted one, not on every frame.
    if (typing != (SDL_IsTextInputActive() == SDL_TRUE)) {
        typing ? SDL_StartTextInput() : SDL_StopTextInput();
    }
    return !_quitRequested;
}

void WindowLoop::Render() {
    const glm::ivec2 framebuffer = _window.DrawableSize();
    // ImGui's frame must be open before the background draw list is fetched and filled below.
    _imgui->NewFrame();
    _sceneTarget->Begin(ChosenAntiAliasing(_app), framebuffer);
    _lastView = _scene->Render(_app, framebuffer);
    _sceneTarget->Finish();
    const glm::vec2 screen = _window.Size();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    // Later entries of the list cover earlier ones: world canvases lie under the screen canvases,
    // and the touch drawing is on top.
    _ui->DrawWorldCanvases(_app, list, _lastView, screen);
    _ui->DrawScreenCanvases(_app, list, screen, _pointer.get());
    _input->Touch().Draw(list);
    _imgui->Render();
    if (_captureRequested) {
        // Read before the swap, since the back buffer's content is undefined afterwards. Clearing
        // the flag makes one request yield one capture.
        glReadBuffer(GL_BACK);
        _lastCapture = ReadFramebuffer(framebuffer);
        _captureRequested = false;
    }
    _window.Swap();
}

// Also when vsync is on: a virtual display (Xvfb) may accept a swap interval and never wait.
void WindowLoop::ReportFrameTimes(std::uint64_t frames, double seconds, double workSeconds) const {
    if (frames == 0 || seconds <= 0) {
        return;
    }
    const double count = static_cast<double>(frames);
    // 600 frames in 10 s with 3 s of work are logged as 60 a second and 5 ms a frame.
    _app.GetLog().Info(engine::Format(
        "{0} frames in {1} s, {2} a second; a frame's own work (events, engine, drawing) took {3} ms on "
        "average.",
        frames, Tenths(seconds), Tenths(count / seconds), Tenths(workSeconds * 1000.0 / count)));
}

void WindowLoop::Pace(std::uint64_t frameStartTicks) const {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double budget = 1.0 / _window.RefreshRate();
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStartTicks) / frequency;
    // At 60 Hz the budget is about 16.7 ms, so a frame that took 10 ms asks for a sleep of 6 ms,
    // the fraction being cut off. A frame over budget doesn't sleep, and its excess is not made up
    // later.
    if (spent < budget) {
        SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
}

}  // namespace frontend
