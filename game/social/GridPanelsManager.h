#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {
class Text;
}

namespace game {

class GridScrollPanel;
class SocialButton;

enum class GridPanelsType { None = 0, Emoji = 1, Animations = 2 };

// The location's picker: a frame that shows either the emoji grid or the social animation grid, with
// the group of buttons that open them.
//
// Template properties (paths): "emojiPanel", "animPanel", "titleText", "panelContentHolder",
// "linkedButtons" (array).
class GridPanelsManager : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void ShowPanel(GridPanelsType type);
    void HidePanels();
    bool IsOpen() const;
    GridScrollPanel* EmojiPanel() const { return _emojiPanel; }
    GridScrollPanel* AnimPanel() const { return _animPanel; }

protected:
    void Awake() override;

private:
    void HideGrids();

    std::string _emojiPath, _animPath, _titlePath, _holderPath;
    std::vector<std::string> _linkedButtonPaths;
    GridScrollPanel* _emojiPanel = nullptr;
    GridScrollPanel* _animPanel = nullptr;
    engine::Text* _titleTextField = nullptr;
    engine::Ref<engine::GameObject> _panelContentHolder;
    std::vector<SocialButton*> _linkedButtons;
};

}  // namespace game
