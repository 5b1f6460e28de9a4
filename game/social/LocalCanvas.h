#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "multiplayer/client/RoomInfo.h"

namespace game {

class NetworkView;

// The avatar's overhead canvas: the owner's title, the emoji they send and their voice and ad icons,
// shown to the other players. Lives on the avatar's networked view; the owner asks for each change by
// a remote call and every client carries it out. The owner never sees their own title.
//
// Template properties: "emojiTemplate" (object template), "voiceIcon", "mineVoiceIcon", "adIcon",
// "namePanel", "nameText", "canvas" (paths below the avatar), "heightOffset" (metres above the
// character's height, 0.2).
class LocalCanvas : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    // Owner only; the rest of the room (and the owner) carry them out.
    void CmdShowEmoji(int index);
    void CmdShowVoiceIcon(bool show);
    void CmdShowAdIcon(bool show);
    void CmdSetTitle(const std::string& pName, int level);  // kept by the room for later joiners

    void SetPlayerTitle(const std::string& nickName, int level);
    // Keeps the canvas's local x and z; its local y becomes the offset above the given height (metres).
    void ResetPosition(float height);

    engine::GameObject* VoiceIcon() const { return _voiceIcon.Get(); }
    engine::GameObject* MineVoiceIcon() const { return _mineVoiceIcon.Get(); }
    engine::GameObject* AdIcon() const { return _adIcon.Get(); }
    engine::GameObject* NamePanel() const { return _namePanel.Get(); }
    engine::Text* NameText() const { return _nameText.Get(); }
    engine::Transform* CanvasTransform() const { return _canvas.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;   // follows the ads manager's advertisements, when there is one
    void OnDisable() override;  // and stops

private:
    struct Paths {
        std::string voiceIcon, mineVoiceIcon, adIcon, namePanel, nameText, canvas;
    };
    engine::GameObject* FindChild(const std::string& path);
    bool CanSend();
    void OnAdStarted();
    void OnAdEnded();
    void OnPlayerAwayChanged(const mp::client::RoomPlayer& player);
    void RpcSyncEmoji(int index);
    void RpcShowVoiceIcon(bool show);
    void RpcShowAdIcon(bool show);
    engine::GameObject* OwnVoiceIcon();  // the owner's icon on the owner's client, the others' elsewhere

    Paths _paths;
    std::string _emojiTemplate;
    float _heightOffset = 0.2f;
    NetworkView* _view = nullptr;
    engine::Ref<engine::GameObject> _voiceIcon;
    engine::Ref<engine::GameObject> _mineVoiceIcon;
    engine::Ref<engine::GameObject> _adIcon;
    engine::Ref<engine::GameObject> _namePanel;
    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::Transform> _canvas;
    engine::Connection _adStarted;
    engine::Connection _adEnded;
    engine::Connection _awayChanged;
    glm::vec4 _titleColor{1.0f};  // the title's colour while its owner is present
};

}  // namespace game
