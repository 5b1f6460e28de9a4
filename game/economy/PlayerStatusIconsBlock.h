#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/ui/IStatusIcons.h"

namespace game {

class StatusIconEntry;

// The row of status icons of a location: what runs for the local player (an open portal, the two
// boosts, the cinema ticket, an open cinema portal), each in the first free slot with its countdown.
class PlayerStatusIconsBlock : public engine::Component, public IStatusIcons {
public:
    static constexpr const char* PORTAL = "Portal";
    static constexpr const char* EXP_BOOST = "Exp";
    static constexpr const char* COINS_BOOST = "Coins";
    static constexpr const char* CINEMA_TICKET = "Cinema";
    static constexpr const char* CINEMA_PORTAL = "Cinema_Portal";

    static std::uint32_t IconId(std::string_view iconName);  // FNV-1a; never leaves the client

    // A shown icon only has its countdown reset; otherwise it takes the first free slot (none when
    // every slot is taken). A time of 0 or less shows it without a countdown until it is hidden.
    void ShowStatusIcon(const std::string& iconName, float time) override;
    void HideStatusIcon(const std::string& iconName) override;     // nothing when not shown
    StatusIconEntry* GetEntry(const std::string& iconName) const;  // shown or not
    StatusIconEntry* GetFirstAvailableEntry() const;

    // "slots": paths of the slots in display order; "portalIcon", "expIcon", "coinIcon", "cinemaIcon",
    // "cinemaPortalIcon": sprite names.
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;

private:
    const std::string& IconFor(const std::string& iconName) const;

    std::vector<std::string> _slotPaths;
    std::vector<StatusIconEntry*> _iconsPull;  // the slots, in display order
    std::string _portalIcon, _expIcon, _coinIcon, _cinemaIcon, _cinemaPortalIcon;
};

}  // namespace game
