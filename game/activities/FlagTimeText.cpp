/*
 * Rounds up before splitting into minutes and seconds, so 59.2 s becomes 60 and reads "1:00", not
 * "0:60".
 */
#include "game/activities/FlagTimeText.h"

#include <cmath>
#include <cstdio>

namespace game {

std::string FlagTimeText(float seconds) {
    const double whole = std::ceil(static_cast<double>(seconds));
    const long long total = whole > 0 ? static_cast<long long>(whole) : 0;
    const long long minutes = (total / 60) % 60;
    const long long rest = total % 60;
    char text[16];
    std::snprintf(text, sizeof text, "%lld:%02lld", minutes, rest);
    return text;
}

}  // namespace game
