#pragma once

#include <string>

#include "engine/core/Event.h"

namespace engine {
class Application;
class Preferences;
}  // namespace engine

namespace game {

// The player's profile. It holds no values of its own: every getter reads the application's
// preferences and every setter writes them and saves at once (Lootboxes excepted), so every scene
// sees the same profile and it survives restarts. One per application, reached with Of(app).
class PlayerData {
public:
    static constexpr int LevelsExpBase = 600;  // level L needs LevelsExpBase * (L + 1) experience
    static constexpr const char* DefaultPlayerName = "Anonymous";  // a fresh or blank name

    explicit PlayerData(engine::Application& app) : _app(app) {}
    PlayerData(const PlayerData&) = delete;
    PlayerData& operator=(const PlayerData&) = delete;

    static PlayerData& Of(engine::Application& app);

    bool IsFirstLoad() const;
    void SetIsFirstLoad(bool value);
    bool IsPrivacyPolicyAccepted() const;
    void SetIsPrivacyPolicyAccepted(bool value);
    bool IsGuidSet() const;
    void SetIsGuidSet(bool value);
    std::string GUID() const;
    void SetGUID(const std::string& value);
    // The secret the user id (GUID) is derived from; it proves the id to the relay.
    std::string UserSecret() const;
    // GuidSet, GUID and the secret in one save, so a kill can never keep one without the others.
    void SetIdentity(const std::string& userId, const std::string& secret);
    int CharacterIndex() const;
    void SetCharacterIndex(int value);
    std::string PlayerName() const;
    void SetPlayerName(const std::string& value);  // a blank name is stored as DefaultPlayerName
    bool IsPlayerNameSet() const;
    void SetIsPlayerNameSet(bool value);
    float LookSenseMulti() const;
    void SetLookSenseMulti(float value);
    bool IsShopOpened() const;  // false until the shop is opened after a level change
    void SetIsShopOpened(bool value);
    bool IsWaitingForRatePanel() const;
    void SetIsWaitingForRatePanel(bool value);
    int PrePortalLocation() const;  // scene index of the location left through a portal
    void SetPrePortalLocation(int value);

    int Money() const;
    // A raise asks the overlay menu for its coin effect; MoneyChangedEvent fires on every call.
    void SetMoney(int value);
    int Level() const;  // counted from 0
    // Fires LevelChangedEvent, then clears IsShopOpened.
    void SetLevel(int value);
    int Experience() const;  // gathered inside the current level
    // Levels up once per whole CurrentLevelExp the value holds, then fires ExpChangedEvent.
    void SetExperience(int value);
    int Lootboxes() const;
    // Writes without saving: the value reaches disk with the next save by any other setter.
    void SetLootboxes(int value);

    float LevelProgress() const;  // Experience / CurrentLevelExp
    int CurrentLevelExp() const;

    engine::Event<> MoneyChangedEvent;
    engine::Event<> LevelChangedEvent;
    engine::Event<float> ExpChangedEvent;  // the LevelProgress at the moment of firing

private:
    void CheckLevelUp(int exp);
    bool GetBool(const char* key, bool defaultValue) const;
    void SetBool(const char* key, bool value);
    void SetIntAndSave(const char* key, int value);
    engine::Preferences& Prefs() const;

    engine::Application& _app;
};

}  // namespace game
