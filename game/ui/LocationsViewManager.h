#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
}

namespace game {

// The large picture of a location in the shop's location tab.
class LocationsViewManager : public engine::Component {
public:
    struct LocationIcon {
        int Id = 0;
        std::string Sprite;
    };

    static LocationsViewManager* Instance(engine::Application& app);

    // "viewImage" (path), "locationIcons": [{"id": 1, "sprite": "..."}, ...]
    void Configure(const nlohmann::json& properties) override;

    // Keeps the previous picture (and logs) when the location has none.
    void ShowLocation(int id);
    void Disable();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::string _viewImagePath = "View";
    engine::Ref<engine::Image> _viewImage;
    std::vector<LocationIcon> _locationIcons;
};

}  // namespace game
