#pragma once

#include "engine/scene/GameObject.h"

namespace engine {
class Text;
}

namespace game {

class PortalController;

// The label over an open portal: where it leads and the seconds it stays open. Sits on a text below
// the portal's controller and rewrites the text only when the whole seconds change.
class PortalCaption : public engine::Component {
protected:
    void Awake() override;
    void LateUpdate(float dt) override;

private:
    engine::Ref<PortalController> _portal;
    engine::Ref<engine::Text> _text;
    int _shownSeconds = -1;
    int _shownLocation = -1;
};

// The name a player reads for a location's scene index: the catalogue's scene name, localised.
std::string LocationTitle(engine::Application& app, int sceneIndex);

}  // namespace game
