#pragma once

#include <string>

#include "engine/scene/GameObject.h"

namespace engine {
class Image;
}

namespace game {

class GridScrollPanel;

// A cell of a picker grid. The item sits on the cell's child (the cell is the item's parent object);
// its picture is the image on the item's first child, and its button taps it.
class GridItem : public engine::Component {
public:
    virtual void Show(int itemIndex, GridScrollPanel& parentPanel);
    virtual void Hide();
    virtual void OnPointerClick();
    int Index() const { return _index; }

protected:
    void Awake() override;
    engine::Image* Picture() const;

private:
    int _index = -1;
    GridScrollPanel* _parentPanel = nullptr;
};

// Shows emoji Index over the local avatar.
class EmojiItem : public GridItem {
public:
    void Show(int itemIndex, GridScrollPanel& parentPanel) override;
    void OnPointerClick() override;
};

// Plays social animation Index on the local avatar.
class AnimItem : public GridItem {
public:
    void Show(int itemIndex, GridScrollPanel& parentPanel) override;
    void OnPointerClick() override;
};

}  // namespace game
