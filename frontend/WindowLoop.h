#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "frontend/CameraView.h"
#include "frontend/Screenshot.h"

namespace engine {
class Application;
}

namespace frontend {

class Window;
class ImGuiLayer;
struct FontReport;
struct UiFonts;
class InputMapper;
class SceneRenderer;
class SceneTarget;
class UiPointer;
class UiRenderer;

struct LoopOptions {
    std::uint64_t maxFrames = 0;             // 0: until the window is closed
    std::optional<float> fixedFrameSeconds;  // a fixed frame time (tests); measured time otherwise
    std::filesystem::path screenshotPath;    // saved after the last frame when not empty
    bool paceFrames = true;                  // sleep to the display's rate when there is no vsync
};

// The window's frame loop: events and input, one engine frame (which runs its own fixed physics
// steps), then the scene, the overlays and the UI drawn, at the display's rate.
class WindowLoop {
public:
    WindowLoop(Window& window, engine::Application& app);
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;
    ~WindowLoop();

    // False when the renderer could not be built (the reason is in the application's log).
    bool IsReady() const;

    // Runs until the window closes or options.maxFrames have run; the number of frames run.
    std::uint64_t Run(const LoopOptions& options);
    // One frame of dt seconds: PollInput, the engine's frame, Render. False once the player closed
    // the window.
    bool Frame(float dt);
    // The two halves of a frame around the engine's step, for a driver that steps the application
    // itself (a test harness stepping several clients). PollInput feeds the window's events of a
    // frame of dt seconds to the input and the UI; false once the window was closed.
    bool PollInput(float dt);
    void Render();

    // The next Frame keeps a copy of what it drew, read back before the buffers swap.
    void RequestCapture() { _captureRequested = true; }
    const std::optional<Image>& LastCapture() const { return _lastCapture; }
    const CameraView& LastView() const { return _lastView; }
    const SceneRenderer& Scene() const { return *_scene; }
    const FontReport& Fonts() const;
    // The faces the UI's texts are drawn with (tests measure drawn texts with them).
    const UiFonts& Faces() const;

private:
    void Pace(std::uint64_t frameStartTicks) const;
    // One log line for whoever measures the game: the rate, and the frames' time without the pacing.
    void ReportFrameTimes(std::uint64_t frames, double seconds, double workSeconds) const;

    Window& _window;
    engine::Application& _app;
    std::unique_ptr<ImGuiLayer> _imgui;
    std::unique_ptr<SceneRenderer> _scene;
    std::unique_ptr<SceneTarget> _sceneTarget;
    std::unique_ptr<UiRenderer> _ui;
    std::unique_ptr<UiPointer> _pointer;
    std::unique_ptr<InputMapper> _input;
    CameraView _lastView;
    bool _quitRequested = false;
    bool _captureRequested = false;
    std::optional<Image> _lastCapture;
};

}  // namespace frontend
