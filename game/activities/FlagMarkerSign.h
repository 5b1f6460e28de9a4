#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Text;
}

namespace game {

// The sign over the flag marker that every player sees: how many stand on it and how many a match
// needs, the countdown, or the time left of the running match.
class FlagMarkerSign : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;  // "text": path below this object

protected:
    void LateUpdate(float dt) override;

private:
    std::string _textPath = "Text";
    engine::Ref<engine::Text> _text;
    long long _shownKey = -1;  // what the label shows, so it is rebuilt only on a change
};

}  // namespace game
