/*
 * Fills one reusable row of the players list and handles its buttons. Init binds the row to a
 * player and sets everything that depends on who that is; afterwards the level, voice and block
 * updates change single parts of it. The voice button's look is derived from three sources: the
 * menu's ban list, the block list and the last reported talking state. Anything that alters one of
 * them must therefore end in UpdateVoiceButton. Clicks on the local player's own row do nothing,
 * even if a handler is reached.
 */
#include "game/social/PlayersListEntry.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"
#include "engine/ui/UiProperties.h"
#include "game/net/NetworkManager.h"
#include "game/social/BlockController.h"
#include "game/social/SocialUi.h"
#include "game/ui/GameManager.h"
#include "game/ui/UiLinks.h"
#include "game/world/IActionButtonHost.h"

namespace game {

void PlayersListEntry::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"charIcon", _paths.charIcon},
                               {"playerName", _paths.playerName},
                               {"level", _paths.level},
                               {"voiceButton", _paths.voiceButton},
                               {"background", _paths.background},
                               {"cardButton", _paths.cardButton},
                               {"blockButton", _paths.blockButton},
                               {"blockCaption", _paths.blockCaption},
                               {"normalColor", _normalColor, engine::ReadColor},
                               {"normalColor2", _normalColor2, engine::ReadColor},
                               {"localPlayerColor", _localPlayerColor, engine::ReadColor}});
}

// Runs its body once, whether Awake or Init comes first. The guard keeps the click handlers from
// being bound a second time, which matters because Init runs again on each refresh of the list.
void PlayersListEntry::Link() {
    if (_linked) {
        return;
    }
    _linked = true;
    _charIconImage = FindLinkedComponent<engine::Image>(*this, _paths.charIcon);
    _playerNameText = FindLinkedComponent<engine::Text>(*this, _paths.playerName);
    _levelText = FindLinkedComponent<engine::Text>(*this, _paths.level);
    _voiceButton = FindLinkedComponent<VoiceChatButton>(*this, _paths.voiceButton);
    // With no background path, the image on the row object itself is coloured.
    _backgroundImage = _paths.background.empty()
                           ? Object().GetComponent<engine::Image>()
                           : FindLinkedComponent<engine::Image>(*this, _paths.background);
    _cardButton = FindLinked(*this, _paths.cardButton);
    _blockButton = FindLinked(*this, _paths.blockButton);
    _blockCaption = FindLinkedComponent<engine::Text>(*this, _paths.blockCaption);
    BindButton(*this, _paths.cardButton, [this] { OnCardClicked(); });
    BindButton(*this, _paths.blockButton, [this] { OnBlockClicked(); });
}

// Link comes first because a row can be set up before its Awake has run. The local player test
// must precede the button and colour steps, which all read its result. Without a network manager
// no row counts as local.
void PlayersListEntry::Init(int playerId, int charId, const std::string& playerName, int level) {
    Link();
    _playerId = playerId;
    SetPortrait(_charIconImage, App(), charId);
    // The name is chosen by another player, so it is escaped to be shown as plain text and not
    // read as markup.
    SetLabel(_playerNameText, engine::EscapeMarkup(playerName));
    UpdateLevelText(level);
    NetworkManager* net = NetworkManager::Instance(App());
    _isLocalPlayer = net && playerId == net->LocalActorNumber();
    if (_voiceButton) {
        _voiceButton->Init(*this);
        _voiceButton->Enable(!_isLocalPlayer);
    }
    SetShown(_cardButton.Get(), !_isLocalPlayer);
    SetShown(_blockButton.Get(), !_isLocalPlayer);
    if (_backgroundImage) {
        const engine::Transform* parent = Object().GetTransform().Parent();
        // Rows alternate in colour by their place among the parent's children: place 0 takes
        // _normalColor, place 1 takes _normalColor2, place 2 _normalColor again. The local
        // player's colour overrides both.
        std::size_t position = 0;
        if (parent) {
            const auto& siblings = parent->Children();
            position = static_cast<std::size_t>(
                std::find(siblings.begin(), siblings.end(), &Object().GetTransform()) - siblings.begin());
        }
        _backgroundImage->color = _isLocalPlayer      ? _localPlayerColor
                                  : position % 2 == 1 ? _normalColor2
                                                      : _normalColor;
    }
    UpdateVoiceButton();
    UpdateBlockButton();
}

void PlayersListEntry::UpdateLevelText(int level) {
    SetLabel(_levelText, std::to_string(level));
}

namespace {
// Without a menu nobody counts as muted.
bool IsMuted(engine::Application& app, int actorNumber) {
    const GameManager* menu = GameManager::Instance(app);
    return menu && menu->IsPlayerBanned(actorNumber);
}
}  // namespace

void PlayersListEntry::OnVoiceActive(bool active) {
    // Reports about a muted player are dropped before they reach the flag, and the button keeps
    // its muted look.
    if (IsMuted(App(), _playerId)) {
        return;
    }
    _isVoiceActive = active;
    UpdateVoiceButton();
}

// A hidden (blocked) player's talking is not shown either.
void PlayersListEntry::UpdateVoiceButton() {
    if (!_voiceButton) {
        return;
    }
    // Muted is tested first, so it wins over talking.
    if (IsMuted(App(), _playerId)) {
        _voiceButton->SetMuted();
    } else if (_isVoiceActive && !BlockController::Hides(App(), _playerId)) {
        _voiceButton->SetActive();
    } else {
        _voiceButton->SetNormal();
    }
}

void PlayersListEntry::OnVoiceButtonClicked() {
    GameManager* menu = GameManager::Instance(App());
    if (!menu || _isLocalPlayer) {
        return;
    }
    // Toggles on the menu's present answer instead of a copy kept in the row, so the row cannot
    // disagree with the ban list.
    menu->IsPlayerBanned(_playerId) ? menu->UnbanPlayer(_playerId) : menu->BanPlayer(_playerId);
    UpdateVoiceButton();
}

void PlayersListEntry::UpdateBlockButton() {
    BlockController* blocks = BlockController::Instance(App());
    SetLabel(_blockCaption, BlockCaption(App(), blocks && blocks->IsBlocked(_playerId)));
}

void PlayersListEntry::OnBlockClicked() {
    BlockController* blocks = BlockController::Instance(App());
    if (!blocks || _isLocalPlayer) {
        return;
    }
    // The block state is also asked for afresh. Both buttons are refreshed afterwards: the caption
    // changes with the block, and a blocked player's talking must stop showing.
    blocks->IsBlocked(_playerId) ? blocks->UnblockPlayer(_playerId) : blocks->BlockPlayer(_playerId);
    UpdateBlockButton();
    UpdateVoiceButton();
}

void PlayersListEntry::OnCardClicked() {
    if (auto* host = App().Services().Get<IActionButtonHost>(); host && !_isLocalPlayer) {
        host->ShowPlayerPanel(_playerId);
    }
}

}  // namespace game
