#pragma once

#include "engine/app/FrameSystem.h"

namespace client {

// Enters one location as soon as the client is on the relay, as picking it in the lobby would:
// for demos and for two windows that should meet without going through the menus.
class LocationShortcut final : public engine::IFrameSystem {
public:
    explicit LocationShortcut(int sceneIndex) : _sceneIndex(sceneIndex) {}

    void BeginFrame(engine::Application& app) override;

private:
    int _sceneIndex;
    bool _requested = false;
};

}  // namespace client
