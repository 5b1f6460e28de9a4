#pragma once

#include <string>

namespace game {

// The block of status icons of a location ("Portal", "Exp", "Coins", "Cinema", "Cinema_Portal"), each
// counting down the seconds it was shown with.
class IStatusIcons {
public:
    virtual ~IStatusIcons() = default;
    virtual void ShowStatusIcon(const std::string& iconName, float seconds) = 0;
    virtual void HideStatusIcon(const std::string& iconName) = 0;
};

}  // namespace game
