/*
 * Runs one avatar on each client, with the owner deciding and the copies following. Awake
 * registers the remote calls, Start announces the owner's avatar and sends its character, and from
 * then on Update reads the controls. Seating, standing, level-ups and the character go out through
 * the network view and take effect in the registered handlers, on the owner's client as well.
 * Movement, animation and canvas work is passed to sibling components.
 */
#include "game/net/PlayerManager.h"

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/input/InputState.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Linker.h"
#include "game/core/PlayerData.h"
#include "game/economy/StatusController.h"
#include "game/net/EventCodes.h"
#include "game/net/IPortalEntry.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/services/AnalyticManager.h"
#include "game/social/Chat.h"
#include "game/social/LocalCanvas.h"
#include "game/world/CharAnimController.h"
#include "game/world/InteractiveController.h"
#include "game/world/MovementController.h"
#include "game/world/ThirdPersonOrbitCam.h"

namespace game {

MovementController* PlayerManager::Movement() {
    // A null result is not kept: a missing component is searched for again on the next call. The
    // other accessors below work the same way.
    if (!_movement) {
        _movement = Object().GetComponent<MovementController>();
    }
    return _movement;
}

CharAnimController* PlayerManager::Anim() {
    if (!_anim) {
        _anim = Object().GetComponent<CharAnimController>();
    }
    return _anim;
}

InteractiveController* PlayerManager::Interactive() {
    if (!_interactive) {
        _interactive = Object().GetComponent<InteractiveController>();
    }
    return _interactive;
}

LocalCanvas* PlayerManager::WorldCanvas() {
    if (!_worldCanvas) {
        _worldCanvas = Object().GetComponent<LocalCanvas>();
    }
    return _worldCanvas;
}

NetworkView* PlayerManager::View() {
    if (!_view) {
        _view = Object().GetComponent<NetworkView>();
    }
    return _view;
}

bool PlayerManager::IsMine() {
    return !View() || View()->IsMine();
}

// Handlers first: the room replays buffered calls as soon as it has created the avatar.
void PlayerManager::Awake() {
    NetworkView* view = View();
    if (!view) {
        App().GetLog().Error(engine::Format("Avatar {0} has no NetworkView.", Object().Name()));
        return;
    }
    // The first int handed to each handler is the sender's actor number, which these handlers
    // ignore.
    view->RegisterRpc<int>("SetPlayerModel", [this](int, int charIndex) { SetPlayerModel(charIndex); });
    view->RegisterRpc<>("RpcOnLevelUp", [this](int) { LevelUpEvent.Invoke(); });
    view->RegisterRpc<glm::vec3, glm::quat>(
        "RpcSeat", [this](int, glm::vec3 seatPoint, glm::quat rotation) { RpcSeat(seatPoint, rotation); });
    view->RegisterRpc<glm::vec3>("RpcStandUp", [this](int, glm::vec3 standPoint) { RpcStandUp(standPoint); });
}

void PlayerManager::OnEnable() {
    // The handler captures this, so the connection must be cut in OnDisable.
    _levelChanged = PlayerData::Of(App()).LevelChangedEvent.Subscribe([this] { OnLevelChanged(); });
}

void PlayerManager::OnDisable() {
    _levelChanged.Disconnect();
}

void PlayerManager::Start() {
    if (IsMine()) {
        Linker* linker = Linker::Instance(App());
        if (linker) {
            linker->OnPlayerSpawned(*this);
        }
        if (Chat* chat = Chat::Instance(App())) {
            chat->SendSystemMessage(engine::Format("{0} has connected.", PlayerData::Of(App()).PlayerName()));
        }
        CmdUpdateCharacterModel();
        if (auto* cam = linker ? linker->OrbitCam<ThirdPersonOrbitCam>() : nullptr) {
            cam->SetPlayer(&GetTransform());
            cam->Init();
        }
        CmdSetTitle();
    }
    // Set for remote copies too. On the owner's avatar it comes last, so that Update reads no
    // controls until the setup above has run.
    _isInited = true;
}

void PlayerManager::CmdUpdateCharacterModel() {
    if (!IsMine() || !View()) {
        return;
    }
    const int charIndex = PlayerData::Of(App()).CharacterIndex();
    // The model is not built here: SetPlayerModel builds it on each client that receives the call,
    // this one included.
    View()->Rpc("SetPlayerModel", RpcTarget::All, MakeRpcArgs(charIndex), true);
    AnalyticManager* analytics = AnalyticManager::Instance(App());
    const Linker* linker = Linker::Instance(App());
    if (analytics && linker) {
        const std::string name = linker->GetCharName(charIndex);
        analytics->CharacterSelected(name.empty() ? "error getting name" : name);
    }
}

void PlayerManager::SetPlayerModel(int charIndex) {
    const Linker* linker = Linker::Instance(App());
    // The fallback is a temporary, so either branch yields a copy of the list. The reference keeps
    // that copy alive until the method returns, which character below relies on.
    const auto& characters = linker ? linker->GameDataAsset().Characters : std::vector<CharacterData>{};
    // The index arrives over the network: with 4 characters only 0 to 3 pass. Without a Linker the
    // list is empty and every index is refused.
    if (charIndex < 0 || charIndex >= static_cast<int>(characters.size())) {
        App().GetLog().Error(engine::Format("Can't show character {0} on {1}: no such character.", charIndex,
                                            Object().Name()));
        return;
    }
    const CharacterData& character = characters[static_cast<std::size_t>(charIndex)];
    // The new model is made before the old one is destroyed, so a failed creation leaves the
    // avatar with its earlier model and _charId.
    engine::GameObject* model =
        App().Instantiate(character.ModelTemplate, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &GetTransform());
    if (!model) {
        return;
    }
    if (engine::GameObject* old = _charModel.Get()) {
        App().Destroy(*old);
    }
    _charId = charIndex;
    model->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    model->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    if (CharAnimController* anim = Anim()) {
        anim->SetAvatar(character.AnimatorAvatar);
    }
    // GetCharHeight measures _charModel, so this must be set before the canvas, speed and coin
    // holder are adjusted below.
    _charModel = model;
    if (LocalCanvas* canvas = WorldCanvas()) {
        canvas->ResetPosition(GetCharHeight());
    }
    if (MovementController* movement = Movement()) {
        movement->SetNormalMoveSpeed(GetCharHeight());
    }
    if (StatusController* status = Object().GetComponent<StatusController>()) {
        status->ResetCoinsHolderPosition(GetCharHeight());
    }
}

float PlayerManager::GetCharHeight() const {
    engine::GameObject* model = _charModel.Get();
    if (!model) {
        return 0.0f;
    }
    std::vector<engine::MeshRenderer*> renderers;
    model->GetComponentsInChildren(renderers, true);
    for (const engine::MeshRenderer* r : renderers) {
        // The first skinned renderer decides and the rest are ignored. A bounds height of 1.8 with
        // a local scale of 0.5 gives 0.9; scales of parent objects are not counted.
        if (r->skinned) {
            return r->LocalBounds().Size().y * r->GetTransform().LocalScale().y;
        }
    }
    return 0.0f;
}

void PlayerManager::OnLevelChanged() {
    // The event comes from the local player's data, but every enabled avatar subscribes to it.
    // Remote copies must stop here, or each would send a level-up of its own.
    if (!IsMine() || !View()) {
        return;
    }
    View()->Rpc("RpcOnLevelUp", RpcTarget::All);
    CmdSetTitle();
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        net->UpdatePlayerProperties();
    }
}

void PlayerManager::CmdSetTitle() {
    if (LocalCanvas* canvas = WorldCanvas()) {
        const PlayerData& data = PlayerData::Of(App());
        canvas->CmdSetTitle(data.PlayerName(), data.Level());
    }
}

void PlayerManager::ShowEmoji(int emojiIndex) {
    if (LocalCanvas* canvas = WorldCanvas()) {
        canvas->CmdShowEmoji(emojiIndex);
    }
}

void PlayerManager::ShowSocialAnim(int animIndex) {
    if (CharAnimController* anim = Anim()) {
        anim->CmdSetSocial(animIndex);
    }
}

void PlayerManager::OnFlagGameStarted(bool start) {
    MovementController* movement = Movement();
    if (!IsMine() || !movement) {
        return;
    }
    if (start) {
        movement->SetEqualMoveSpeed();
    } else {
        // The normal speed depends on height, so it is worked out again from the model shown now;
        // without a model the height passed is 0.
        movement->SetNormalMoveSpeed(GetCharHeight());
    }
}

void PlayerManager::CmdSeat(const glm::vec3& seatPoint, const glm::quat& rotation) {
    // Only sends the request: the pose and _isSeating change when RpcSeat runs, and without a view
    // nothing happens.
    if (IsMine() && View()) {
        View()->Rpc("RpcSeat", RpcTarget::All, MakeRpcArgs(seatPoint, rotation));
    }
}

void PlayerManager::CmdStandUp(const glm::vec3& standPoint) {
    if (IsMine() && View()) {
        View()->Rpc("RpcStandUp", RpcTarget::All, MakeRpcArgs(standPoint));
    }
}

void PlayerManager::RpcSeat(const glm::vec3& seatPoint, const glm::quat& rotation) {
    if (MovementController* movement = Movement()) {
        movement->Seat(true);
    }
    if (CharAnimController* anim = Anim()) {
        anim->Seat(true);
    }
    GetTransform().SetPositionAndRotation(seatPoint, rotation);
    // While this is set HandleMovement ignores jump and walk input, so the controls cannot pull
    // the avatar off its seat.
    _isSeating = true;
}

void PlayerManager::RpcStandUp(const glm::vec3& standPoint) {
    if (MovementController* movement = Movement()) {
        movement->Seat(false);
    }
    if (CharAnimController* anim = Anim()) {
        anim->Seat(false);
    }
    // Standing makes the body dynamic again; a remote copy stays placed by its owner's states.
    if (auto* body = Object().GetComponent<engine::Rigidbody>(); body && !IsMine()) {
        body->SetKinematic(true);
    }
    GetTransform().SetPosition(standPoint);
    _isSeating = false;
}

void PlayerManager::Update(float) {
    if (!_isInited || !IsMine()) {
        return;
    }
    HandleVoiceButton();
    HandleMovement();
}

void PlayerManager::HandleVoiceButton() {
    const auto& input = engine::InputState::Of(App());
    if (input.GetButtonDown("Voice")) {
        OnVoiceButton(true);
    }
    // Tested apart from the press, so a press and release seen in the same frame send on and then
    // off.
    if (input.GetButtonUp("Voice")) {
        OnVoiceButton(false);
    }
}

void PlayerManager::OnVoiceButton(bool active) {
    if (LocalCanvas* canvas = WorldCanvas()) {
        canvas->CmdShowVoiceIcon(active);
    }
    NetworkManager* net = NetworkManager::Instance(App());
    if (!net) {
        return;
    }
    // Elements are known by position: actor 3 pressing the button sends [3, true]. The cast gives
    // the number the 32-bit type that PayloadReader::Int asks for.
    const EventContent content = mp::protocol::ValueArray{
        mp::protocol::Value(static_cast<std::int32_t>(net->LocalActorNumber())), mp::protocol::Value(active)};
    net->RaiseEvent(VOICE_ACTIVE_MESSAGE_CODE, ReceiverGroup::All, content);
}

void PlayerManager::HandleMovement() {
    MovementController* movement = Movement();
    if (!movement) {
        return;
    }
    const bool grounded = movement->IsGrounded();
    // The animation is told before the early return below, so it stays informed in the air and on
    // a seat, when the controls are ignored.
    if (CharAnimController* anim = Anim()) {
        anim->SetGrounded(grounded);
    }
    if (!grounded || _isSeating) {
        return;
    }
    const auto& input = engine::InputState::Of(App());
    if (input.GetButtonDown("Jump")) {
        movement->Jump();
        return;
    }
    const float horizontal = input.GetAxis("Horizontal");
    const float vertical = input.GetAxis("Vertical");
    if (horizontal != 0.0f || vertical != 0.0f) {
        movement->NormalMove(horizontal, vertical);
    } else {
        movement->Stop();
    }
}

void PlayerManager::OnTriggerEnter(engine::Collider& other) {
    // Remote copies can touch a portal on this client too, and must not trigger it. The tag is
    // expected on the collider's object, the portal component on its direct parent.
    if (!IsMine() || !other.Object().CompareTag("Portal")) {
        return;
    }
    if (engine::GameObject* parent = other.Object().Parent()) {
        if (auto* portal = parent->GetComponent<IPortalEntry>()) {
            portal->OnEnterPortal();
        }
    }
}

}  // namespace game
