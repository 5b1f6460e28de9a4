#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

// The overlay's card for a link the system could not open: it shows the address, for the player to
// type into a browser, and a button back. Hidden until LinkOpener reports a failure.
//
// Template properties (paths below the object): "window", "addressText", "backButton".
class LinkNotice : public engine::Component {
public:
    // The address is broken into lines of at most this many bytes (an address is mostly ASCII): it
    // has no spaces to wrap at.
    static constexpr std::size_t AddressLineLength = 44;

    void Configure(const nlohmann::json& properties) override;

    bool IsShown() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(const std::string& url);
    void Hide();

    std::string _windowPath = "Window";
    std::string _addressTextPath = "Window/Address";
    std::string _backButtonPath = "Window/BackButton";
    engine::Ref<engine::GameObject> _window;
    engine::Ref<engine::Text> _address;
    engine::Connection _linkFailed;
};

// The address in lines of at most lineLength bytes, each broken after a '/', '?', '&' or '.' where one
// falls in its second half; never inside a UTF-8 character.
std::string AddressInLines(const std::string& url, std::size_t lineLength);

}  // namespace game
