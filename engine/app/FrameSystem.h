#pragma once

namespace engine {

class Application;

// A part of the engine or of a service that takes its turn in every frame (physics, the network
// client, voice). Registered with Application::AddFrameSystem; called in registration order.
class IFrameSystem {
public:
    virtual ~IFrameSystem() = default;
    virtual void BeginFrame(Application&) {}               // deliver queued callbacks
    virtual void FixedStep(Application&, float /*dt*/) {}  // after the components' FixedUpdate
    virtual void EndFrame(Application&) {}                 // send state
};

}  // namespace engine
