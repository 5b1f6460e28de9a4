#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"

namespace game {

class CharAnimController;
class InteractiveController;
class LocalCanvas;
class MovementController;
class NetworkView;

// The avatar's central component. On its owner's client it reads the controls each frame and drives
// walking and jumping, and it tells every client the character, level-ups, seating and standing by
// remote calls on the avatar's view. On every client it builds the chosen character's model.
// While the client is not in a room every avatar counts as the local player's.
class PlayerManager : public engine::Component {
public:
    // Siblings on the avatar's object, looked up once; null when the template lacks one.
    MovementController* Movement();
    CharAnimController* Anim();
    InteractiveController* Interactive();
    LocalCanvas* WorldCanvas();
    NetworkView* View();

    bool IsMine();
    bool IsInited() const { return _isInited; }
    void InitAsDummy() { _isInited = true; }
    bool IsSeating() const { return _isSeating; }
    int CharId() const { return _charId; }  // -1 until a model is built
    engine::GameObject* CharModel() const { return _charModel.Get(); }

    void ShowSocialAnim(int animIndex);
    void ShowEmoji(int emojiIndex);
    // Locally owned avatar only: the shared speed of a flag game, or the character's own speed again.
    void OnFlagGameStarted(bool start);
    void CmdSeat(const glm::vec3& seatPoint, const glm::quat& rotation);
    void CmdStandUp(const glm::vec3& standPoint);
    // Metres: the vertical size of the shown character's first skinned body; 0 without a model.
    float GetCharHeight() const;

    // Fired on every client when this avatar's owner levels up; the level-up effect plays from it.
    engine::Event<> LevelUpEvent;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update(float dt) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void CmdUpdateCharacterModel();
    void SetPlayerModel(int charIndex);
    void RpcSeat(const glm::vec3& seatPoint, const glm::quat& rotation);
    void RpcStandUp(const glm::vec3& standPoint);
    void OnLevelChanged();
    void HandleVoiceButton();
    void HandleMovement();
    void OnVoiceButton(bool active);
    void CmdSetTitle();

    engine::Ref<engine::GameObject> _charModel;
    int _charId = -1;
    bool _isSeating = false;
    bool _isInited = false;
    engine::Connection _levelChanged;
    MovementController* _movement = nullptr;
    CharAnimController* _anim = nullptr;
    InteractiveController* _interactive = nullptr;
    LocalCanvas* _worldCanvas = nullptr;
    NetworkView* _view = nullptr;
};

}  // namespace game
