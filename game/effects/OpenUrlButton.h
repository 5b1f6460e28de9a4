#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Button;
}

namespace game {

// A button that opens a web link in the system's browser. Template property: "url".
class OpenUrlButton : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    virtual void OpenUrl();
    engine::Button* Btn();  // the button on the same object, taken on first use; null without

protected:
    void Awake() override;

    std::string _url;

private:
    engine::Button* _btn = nullptr;
};

// Opens "url" for a player who reads Russian (by the settings' choice or the device) and
// "alternativeUrl" for every other.
class VariantOpenUrlButton : public OpenUrlButton {
public:
    void Configure(const nlohmann::json& properties) override;

    void OpenUrl() override;

private:
    std::string _alternativeUrl;
};

}  // namespace game
