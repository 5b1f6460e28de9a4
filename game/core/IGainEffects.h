#pragma once

namespace game {

// The overlay menu's money and experience effects, as the profile asks for them. The overlay menu
// registers itself under this interface in the application's services; without one, no effect plays.
class IGainEffects {
public:
    virtual ~IGainEffects() = default;
    virtual void ShowCoinsAddEffect() = 0;
};

}  // namespace game
