/*
 * Keeps the player's profile in the application's preferences, reading each value from there on
 * demand instead of holding copies. Most setters save at once, and money, level and experience
 * also raise events after the new value is stored. Experience drives levels: SetExperience stores
 * the raw amount, then CheckLevelUp takes off whole requirements and raises the level through
 * SetLevel.
 */
#include "game/core/PlayerData.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/app/Application.h"
#include "game/core/IGainEffects.h"

namespace game {

namespace {
// These are the names the values are stored under, so changing one makes existing profiles fall
// back to that value's default.
constexpr const char* FirstLoadKey = "IsFirstLoad";
constexpr const char* PrivacyKey = "PrivacyAccepted";
constexpr const char* GuidSetKey = "GuidSet";
constexpr const char* GuidKey = "GUID";
constexpr const char* UserSecretKey = "UserSecret";
constexpr const char* CharIdKey = "CharId";
constexpr const char* PlayerNameKey = "PlayerName";
constexpr const char* NameSetKey = "NameSet";
constexpr const char* LookSenseKey = "LookSenseMulti";
constexpr const char* ShopOpenedKey = "ShopOpened";
constexpr const char* RatePanelKey = "IsWaitingForRatePanel";
constexpr const char* PrePortalKey = "PrePortalLocation";
constexpr const char* MoneyKey = "Money";
constexpr const char* LevelKey = "ExpLevel";
constexpr const char* ExperienceKey = "Experience";
constexpr const char* LootboxesKey = "Lootboxes";
}  // namespace

PlayerData& PlayerData::Of(engine::Application& app) {
    return app.Services().Owned<PlayerData>([&app] { return std::make_unique<PlayerData>(app); });
}

engine::Preferences& PlayerData::Prefs() const {
    return _app.Prefs();
}

bool PlayerData::GetBool(const char* key, bool defaultValue) const {
    // Only a stored 1 reads as true; any other number is false. The default counts only while the
    // key is absent.
    return Prefs().GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PlayerData::SetBool(const char* key, bool value) {
    SetIntAndSave(key, value ? 1 : 0);
}

void PlayerData::SetIntAndSave(const char* key, int value) {
    Prefs().SetInt(key, value);
    Prefs().Save();
}

bool PlayerData::IsFirstLoad() const {
    // A new profile has no such key, so the default of true makes it count as a first load.
    return GetBool(FirstLoadKey, true);
}
void PlayerData::SetIsFirstLoad(bool value) {
    SetBool(FirstLoadKey, value);
}
bool PlayerData::IsPrivacyPolicyAccepted() const {
    return GetBool(PrivacyKey, false);
}
void PlayerData::SetIsPrivacyPolicyAccepted(bool value) {
    SetBool(PrivacyKey, value);
}
bool PlayerData::IsGuidSet() const {
    return GetBool(GuidSetKey, false);
}
void PlayerData::SetIsGuidSet(bool value) {
    SetBool(GuidSetKey, value);
}

std::string PlayerData::GUID() const {
    return Prefs().GetString(GuidKey, "");
}
void PlayerData::SetGUID(const std::string& value) {
    Prefs().SetString(GuidKey, value);
    Prefs().Save();
}
std::string PlayerData::UserSecret() const {
    return Prefs().GetString(UserSecretKey, "");
}
void PlayerData::SetIdentity(const std::string& userId, const std::string& secret) {
    // The flag, the id and the secret share one Save, so they are written together rather than in
    // three separate steps.
    Prefs().SetInt(GuidSetKey, 1);
    Prefs().SetString(GuidKey, userId);
    Prefs().SetString(UserSecretKey, secret);
    Prefs().Save();
}

int PlayerData::CharacterIndex() const {
    return Prefs().GetInt(CharIdKey, 0);
}
void PlayerData::SetCharacterIndex(int value) {
    SetIntAndSave(CharIdKey, value);
}

std::string PlayerData::PlayerName() const {
    return Prefs().GetString(PlayerNameKey, DefaultPlayerName);
}
void PlayerData::SetPlayerName(const std::string& value) {
    // An empty or whitespace-only name finds no other character and is replaced by the default.
    // Spaces around a real name are kept.
    const bool blank = value.find_first_not_of(" \t\r\n") == std::string::npos;
    Prefs().SetString(PlayerNameKey, blank ? DefaultPlayerName : value);
    Prefs().Save();
}

bool PlayerData::IsPlayerNameSet() const {
    return GetBool(NameSetKey, false);
}
void PlayerData::SetIsPlayerNameSet(bool value) {
    SetBool(NameSetKey, value);
}

float PlayerData::LookSenseMulti() const {
    return Prefs().GetFloat(LookSenseKey, 1.0f);
}
void PlayerData::SetLookSenseMulti(float value) {
    Prefs().SetFloat(LookSenseKey, value);
    Prefs().Save();
}

bool PlayerData::IsShopOpened() const {
    return GetBool(ShopOpenedKey, false);
}
void PlayerData::SetIsShopOpened(bool value) {
    SetBool(ShopOpenedKey, value);
}
bool PlayerData::IsWaitingForRatePanel() const {
    return GetBool(RatePanelKey, false);
}
void PlayerData::SetIsWaitingForRatePanel(bool value) {
    SetBool(RatePanelKey, value);
}

int PlayerData::PrePortalLocation() const {
    return Prefs().GetInt(PrePortalKey, 1);
}
void PlayerData::SetPrePortalLocation(int value) {
    SetIntAndSave(PrePortalKey, value);
}

int PlayerData::Money() const {
    // A new profile has 600 until the first SetMoney; reading does not store that amount.
    return Prefs().GetInt(MoneyKey, 600);
}

void PlayerData::SetMoney(int value) {
    // The comparison must come before the store, or Money() would already return the new value.
    // Going from 600 to 650 plays the effect; going from 600 to 550, or setting 600 again, does
    // not.
    if (value > Money()) {
        if (auto* effects = _app.Services().Get<IGainEffects>()) {
            effects->ShowCoinsAddEffect();
        }
    }
    SetIntAndSave(MoneyKey, value);
    // Raised after the store so listeners read the new amount, and raised even when the amount did
    // not change.
    MoneyChangedEvent();
}

int PlayerData::Level() const {
    return Prefs().GetInt(LevelKey, 0);
}

void PlayerData::SetLevel(int value) {
    SetIntAndSave(LevelKey, value);
    // Listeners run before the shop flag is cleared, so during this event IsShopOpened still gives
    // its earlier value.
    LevelChangedEvent();
    SetIsShopOpened(false);
}

int PlayerData::Experience() const {
    return Prefs().GetInt(ExperienceKey, 0);
}

void PlayerData::SetExperience(int value) {
    // The full amount is stored first because LevelProgress reads it back from the preferences;
    // CheckLevelUp overwrites it only when a level is gained.
    SetIntAndSave(ExperienceKey, value);
    CheckLevelUp(value);
}

// The rule as a loop rather than one nested assignment per level: every whole requirement of the
// starting level is taken off first, the innermost ExpChangedEvent fires before any level-up, and each
// level-up (reading the level afresh) is followed by its own ExpChangedEvent. A requirement of zero or
// less (a stored negative level) raises nothing instead of looping for ever.
void PlayerData::CheckLevelUp(int exp) {
    // The requirement is taken once, at the starting level. If that is level 0 needing 100, then
    // 250 experience gives two level-ups and leaves 50, although level 1 needs 200. The three
    // progress events then carry 50/100, 50/200 and 50/300.
    const int required = CurrentLevelExp();
    const int levelUps = required > 0 && exp >= required ? exp / required : 0;
    if (levelUps > 0) {
        // The remainder is saved before any event or level change, so listeners never see the raw
        // amount next to a raised level.
        SetIntAndSave(ExperienceKey, exp - levelUps * required);
    }
    ExpChangedEvent(LevelProgress());
    for (int i = 0; i < levelUps; ++i) {
        // Going through SetLevel makes each gained level raise its own LevelChangedEvent and clear
        // the shop flag again.
        SetLevel(Level() + 1);
        ExpChangedEvent(LevelProgress());
    }
}

int PlayerData::Lootboxes() const {
    return Prefs().GetInt(LootboxesKey, 0);
}
void PlayerData::SetLootboxes(int value) {
    Prefs().SetInt(LootboxesKey, value);
}

float PlayerData::LevelProgress() const {
    const int required = CurrentLevelExp();
    // A requirement of zero or less gives 0 progress, which avoids a division by zero and a
    // negative bar.
    return required > 0 ? static_cast<float>(Experience()) / static_cast<float>(required) : 0.0f;
}

int PlayerData::CurrentLevelExp() const {
    // Level 0 needs the base amount and level 2 three times as much. The sum is done in 64 bits
    // because a very high stored level would overflow an int, and the result is clamped back into
    // int range.
    const std::int64_t required = std::int64_t{LevelsExpBase} * (std::int64_t{Level()} + 1);
    return static_cast<int>(
        std::clamp<std::int64_t>(required, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace game
