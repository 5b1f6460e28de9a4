#pragma once

#include "engine/core/Event.h"
#include "game/ui/PanelBase.h"

namespace game {

// Stays up until the client is connected to the service, then hides itself. Shown after the
// connection is already up (a retry that connected at once), it hides on the next frame.
class LoadingPanel : public PanelBase {
protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;

private:
    engine::Connection _connected;
};

}  // namespace game
