#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace game {

class GridItem;
class GridPanelsManager;

// One grid of the picker. Its cells are the children of "contentHolder" (a path below the grid),
// collected and filled the first time it is shown. While shown it counts down "disableTime" seconds
// (10) of physics steps and then closes the picker; a tap on a cell starts the count again.
class GridScrollPanel : public engine::Component {
public:
    void Configure(
        const nlohmann::json& properties) override;  // "contentHolder", "disableTime", "closeButton"

    void Show(int itemsCount, GridPanelsManager& manager);
    void Hide();  // closes the whole picker
    void ResetDisableTimer() { _timer = _disableTime; }
    const std::vector<GridItem*>& Items() const { return _gridItems; }
    float TimeLeft() const { return _timer; }

protected:
    void Awake() override;
    void FixedUpdate(float dt) override;

private:
    void CollectItems(int itemsCount);

    std::string _contentHolderPath = "Content";
    std::string _closeButtonPath;
    std::vector<GridItem*> _gridItems;
    bool _isInited = false;
    float _disableTime = 10.0f;  // seconds without a tap
    float _timer = 0;            // seconds left before the picker closes
    GridPanelsManager* _manager = nullptr;
};

}  // namespace game
