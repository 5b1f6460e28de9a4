/*
 * Maps icon names to a fixed row of slots, each known by the hash of the name it shows. A request
 * first looks for a slot that already carries the id and otherwise takes the first one not shown.
 * The block keeps no record of its own about what is running; the slots hold the id and the shown
 * state.
 */
#include "game/economy/PlayerStatusIconsBlock.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "game/economy/StatusIconEntry.h"
#include "game/ui/UiLinks.h"

namespace game {

std::uint32_t PlayerStatusIconsBlock::IconId(std::string_view iconName) {
    std::uint32_t hash = 2166136261u;
    for (const char c : iconName) {
        // Unsigned arithmetic wraps at 32 bits, which the hash needs. The cast keeps a character
        // above 127 from being sign-extended into the upper bits, so the id is the same whether
        // char is signed or not.
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

void PlayerStatusIconsBlock::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"slots", _slotPaths},
                               {"portalIcon", _portalIcon},
                               {"expIcon", _expIcon},
                               {"coinIcon", _coinIcon},
                               {"cinemaIcon", _cinemaIcon},
                               {"cinemaPortalIcon", _cinemaPortalIcon}});
}

void PlayerStatusIconsBlock::Awake() {
    for (const std::string& path : _slotPaths) {
        if (auto* slot = FindLinkedComponent<StatusIconEntry>(*this, path)) {
            _iconsPull.push_back(slot);
        }
    }
}

void PlayerStatusIconsBlock::ShowStatusIcon(const std::string& iconName, float time) {
    const std::uint32_t id = IconId(iconName);
    // GetEntry also finds a hidden slot, so the shown state must be tested too; a hidden match
    // goes on to the search for a free slot.
    if (StatusIconEntry* shown = GetEntry(iconName); shown && shown->IsShown()) {
        shown->UpdateTimer(time);
        return;
    }
    if (StatusIconEntry* free = GetFirstAvailableEntry()) {
        free->Show(id, IconFor(iconName), time);
    }
}

void PlayerStatusIconsBlock::HideStatusIcon(const std::string& iconName) {
    if (StatusIconEntry* entry = GetEntry(iconName)) {
        entry->Hide();
    }
}

StatusIconEntry* PlayerStatusIconsBlock::GetEntry(const std::string& iconName) const {
    const std::uint32_t id = IconId(iconName);
    for (StatusIconEntry* slot : _iconsPull) {
        if (slot->Id() == id) {
            return slot;
        }
    }
    return nullptr;
}

StatusIconEntry* PlayerStatusIconsBlock::GetFirstAvailableEntry() const {
    // Searching from the front, as GetEntry does, matters: if a hidden slot still carries an
    // icon's id, the icon is shown in that slot or an earlier one, so GetEntry meets the shown one
    // first.
    for (StatusIconEntry* slot : _iconsPull) {
        if (!slot->IsShown()) {
            return slot;
        }
    }
    return nullptr;
}

const std::string& PlayerStatusIconsBlock::IconFor(const std::string& iconName) const {
    if (iconName == EXP_BOOST) {
        return _expIcon;
    }
    if (iconName == COINS_BOOST) {
        return _coinIcon;
    }
    if (iconName == CINEMA_TICKET) {
        return _cinemaIcon;
    }
    if (iconName == CINEMA_PORTAL) {
        return _cinemaPortalIcon;
    }
    // Reached by PORTAL and also by any name not tested above.
    return _portalIcon;
}

}  // namespace game
