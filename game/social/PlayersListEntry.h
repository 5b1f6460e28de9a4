#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/scene/GameObject.h"
#include "game/social/VoiceChatButton.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// One row of the players list: the player's picture, name and level, a voice button that shows
// whether they are talking and mutes them, and buttons to open their card and to block them (none of
// the three on the local player's own row).
//
// Template properties (paths below the row): "charIcon", "playerName", "level", "voiceButton",
// "background", "cardButton", "blockButton", "blockCaption"; colours "normalColor", "normalColor2",
// "localPlayerColor".
class PlayersListEntry : public engine::Component, public IVoiceButtonRow {
public:
    void Configure(const nlohmann::json& properties) override;

    void Init(int playerId, int charId, const std::string& playerName, int level);
    void OnVoiceActive(bool active);
    void UpdateLevelText(int level);
    void UpdateVoiceButton();
    void OnVoiceButtonClicked() override;  // mutes or unmutes the player
    void UpdateBlockButton();

    int PlayerId() const { return _playerId; }
    bool IsLocalPlayer() const { return _isLocalPlayer; }
    bool IsVoiceActive() const { return _isVoiceActive; }
    engine::Text* NameText() const { return _playerNameText; }
    engine::Text* LevelText() const { return _levelText; }

protected:
    void Awake() override { Link(); }

private:
    void Link();  // once; rows are set up while their panel may still be hidden
    void OnBlockClicked();
    void OnCardClicked();

    struct Paths {
        std::string charIcon, playerName, level, voiceButton, background, cardButton, blockButton,
            blockCaption;
    };
    Paths _paths;
    glm::vec4 _normalColor{0.16f, 0.21f, 0.35f, 1};
    glm::vec4 _normalColor2{0.2f, 0.25f, 0.4f, 1};
    glm::vec4 _localPlayerColor{0.15f, 0.45f, 0.3f, 1};
    engine::Image* _charIconImage = nullptr;
    engine::Text* _playerNameText = nullptr;
    engine::Text* _levelText = nullptr;
    VoiceChatButton* _voiceButton = nullptr;
    engine::Image* _backgroundImage = nullptr;
    engine::Ref<engine::GameObject> _cardButton;
    engine::Ref<engine::GameObject> _blockButton;
    engine::Text* _blockCaption = nullptr;
    bool _linked = false;
    int _playerId = 0;
    bool _isLocalPlayer = false;
    bool _isVoiceActive = false;
};

}  // namespace game
