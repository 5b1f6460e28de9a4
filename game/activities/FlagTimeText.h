#pragma once

#include <string>

namespace game {

// "m:ss" of the seconds rounded up to a whole number; hours are dropped (3725 s read "2:05") and a
// negative time reads "0:00".
std::string FlagTimeText(float seconds);

}  // namespace game
