#pragma once

#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"
#include "game/net/NetworkManager.h"

namespace game {

class NetworkView;

// The player's three timed benefits (experience boost, coins boost, cinema ticket), kept as start
// times in the preferences so they run on the wall clock across scenes and restarts, and, as a
// component of every avatar, the boost effects the whole room sees around a boosted player.
//
// The timers are per application (static in spirit): they take the application they belong to.
// Stored date-times use DateTime::ToIsoText, the same on every device and in every language.
class StatusController : public engine::Component {
public:
    static constexpr double CinemaTicketTimer = 300.0;  // seconds
    static constexpr double ExpBoostTimer = 1800.0;
    static constexpr double CoinsBoostTimer = 1800.0;
    static constexpr int EffectCount = 10;  // effects of each boost kind

    // When each benefit started; the earliest date-time when never started or unreadable.
    static engine::DateTime CinemaTicketTime(engine::Application& app);
    // Stores the time (to the whole second), then CheckCinemaTicket.
    static void SetCinemaTicketTime(engine::Application& app, const engine::DateTime& time);
    static engine::DateTime ExpBoostTime(engine::Application& app);
    static void SetExpBoostTime(engine::Application& app, const engine::DateTime& time);
    static engine::DateTime CoinsBoostTime(engine::Application& app);
    static void SetCoinsBoostTime(engine::Application& app, const engine::DateTime& time);
    static int ExpFxIndex(engine::Application& app);  // 0..9
    static void SetExpFxIndex(engine::Application& app, int index);
    static glm::vec4 ExpFxColor(engine::Application& app);  // white when the stored text is unreadable
    static void SetExpFxColor(engine::Application& app, const glm::vec4& color);
    static int CoinsFxIndex(engine::Application& app);  // 0..9
    static void SetCoinsFxIndex(engine::Application& app, int index);

    // Valid while fewer seconds than the benefit's length have passed since its start (local time).
    static bool HasCinemaTicket(engine::Application& app);
    static float TicketTimeLeft(engine::Application& app);  // seconds; negative once run out
    static bool HasExpBoost(engine::Application& app);
    static float ExpBoostTimeLeft(engine::Application& app);
    static bool HasCoinsBoost(engine::Application& app);
    static float CoinsBoostTimeLeft(engine::Application& app);

    // Shows the "Cinema" status icon with the ticket's time left, when a ticket is valid in a location.
    static void CheckCinemaTicket(engine::Application& app);
    // A boost was won: draw its effect (and the experience colour), then raise its event.
    static void OnExpBoostSet(engine::Application& app);
    static void OnCoinsBoostSet(engine::Application& app);
    static engine::Event<>& ExpBoostSetEvent(engine::Application& app);
    static engine::Event<>& CoinsBoostSetEvent(engine::Application& app);

    // "RRGGBB", upper case, each channel clamped to 0..1; and back, white when the text is not a colour.
    static std::string ColorToText(const glm::vec4& color);
    static glm::vec4 ColorFromText(const std::string& text);

    // Owner's avatar only (or any avatar offline): the icon and the effect for every client.
    void CmdSpawnExpBoostParticle();
    void CmdSpawnCoinsBoostParticle();
    void RpcSpawnExp(int index, const std::string& colorString, float timeLeft);
    void RpcSpawnCoins(int index, float timeLeft);
    // Called with the character's height whenever the avatar's model changes.
    void ResetCoinsHolderPosition(float height);
    void ExpBoostSet();
    void CoinsBoostSet();

    engine::GameObject* ExpBoostObject() const { return _expBoostObject.Get(); }
    engine::GameObject* CoinsBoostObject() const { return _coinsBoostObject.Get(); }

    // "expBoostFx", "coinsBoostFx": arrays of ten template names; "expFxHolder", "coinsFxHolder",
    // "coinsFxRoot": paths of child objects; "coinsHolderOffset": [x, y, z].
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool ActsForLocalPlayer();
    void SendEffectsTo(const RoomPlayer& newcomer);
    engine::GameObject* MakeEffect(const std::string& templateName);
    // The effect may be gone already (replaced, or its avatar left): then nothing happens.
    static engine::Routine DestroyAfter(engine::Application& app, engine::Ref<engine::GameObject> effect,
                                        float seconds);

    std::array<std::string, EffectCount> _expBoostFx;    // template names, picked by ExpFxIndex
    std::array<std::string, EffectCount> _coinsBoostFx;  // picked by CoinsFxIndex
    std::string _expFxHolderPath, _coinsFxHolderPath, _coinsFxRootPath;
    engine::Ref<engine::Transform> _expFxHolder;     // the experience effect follows it each frame
    engine::Ref<engine::Transform> _coinsFxHolder;   // the coins effect sits under it
    engine::Ref<engine::Transform> _coinsFxRoot;     // detached into the world when a coins effect starts
    glm::vec3 _coinsHolderOffset{0.0f, 0.3f, 0.0f};  // above the character's height
    engine::Ref<engine::GameObject> _expBoostObject;
    engine::Ref<engine::GameObject> _coinsBoostObject;
    NetworkView* _view = nullptr;
    engine::Connection _expBoostSet, _coinsBoostSet, _playerEntered;
};

}  // namespace game
