#pragma once

#include "engine/scene/Component.h"

namespace game {

// Sits on the overlay's connection warning and is active exactly while it shows: once the network
// is reachable it starts the connection, has the main menu show its loading panel and hides the
// warning.
class NoConnectionPanel : public engine::Component {
protected:
    void OnEnable() override { _isConnecting = false; }  // a warning shown again retries again
    void Update(float dt) override;

private:
    bool _isConnecting = false;
};

}  // namespace game
