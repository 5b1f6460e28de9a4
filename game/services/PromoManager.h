#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace game {

// The cross-promotion banner: a picture of another application, downloaded by the device's
// language, that opens its store page when tapped. Stands in for a rewarded advertisement when
// none is available; closing it raises PromoCloseEvent. The first one created is the instance.
//
// Template properties: "promoPanel", "promoImage" (a button's image), "closeButton" (paths below the
// object), "closeButtonAppearanceTime" (seconds, 3).
class PromoManager : public engine::Component {
public:
    static PromoManager* Instance(engine::Application& app);

    void Configure(const nlohmann::json& properties) override;

    engine::Event<> PromoCloseEvent;

    void GetConfigs();
    void TryLoadImg();
    void ShowPromo();
    void OnPromoClicked();
    void ClosePromo();
    void ShowCloseButton(bool show);

    bool IsPromoReady() const { return _isPromoReady; }
    bool IsPromoActive() const { return _isPromoActive; }
    bool IsCloseBtnShown() const { return _isCloseBtnShown; }

protected:
    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

private:
    void DownloadImage(const std::string& imageUrl);
    void ApplyConfig(const char* configName, std::string& variable);

    bool _isInstance = false;
    std::string _promoPanelPath = "Panel";
    std::string _promoImagePath = "Panel/Picture";
    std::string _closeButtonPath = "Panel/CloseButton";
    engine::Ref<engine::GameObject> _promoPanel;
    engine::Ref<engine::Image> _promoImage;
    engine::Ref<engine::GameObject> _closeButton;
    float _closeButtonAppearanceTime = 3;  // seconds before the close control shows
    bool _isPromoReady = false;
    std::string _clickUrl;
    std::string _imgRuUrl;
    std::string _imgUrl;
    bool _isConfigsApplied = false;
    float _closeButtonTimer = 0;
    bool _isPromoActive = false;
    bool _isCloseBtnShown = false;
    std::uint64_t _download = 0;  // the running download's request, 0 when none
};

}  // namespace game
