/*
 * Shows the address of a link that could not be opened, cut into lines that fit the card. While
 * enabled, the component listens to LinkOpener; a failure fills the text and activates the window,
 * and the back button hides it again.
 */
#include "game/ui/LinkNotice.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/services/LinkOpener.h"
#include "game/ui/UiLinks.h"

namespace game {

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx; any other byte begins a character.
bool StartsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

bool IsBreakAfter(char c) {
    return c == '/' || c == '?' || c == '&' || c == '.';
}
}  // namespace

// With lineLength 10, "abcdefgh/ijk" first gets end = 10, then moves it back to 9, just after the
// slash, giving "abcdefgh/" and "ijk".
std::string AddressInLines(const std::string& url, std::size_t lineLength) {
    std::string lines;
    std::size_t start = 0;
    while (url.size() - start > lineLength) {
        std::size_t end = start + lineLength;
        // Backs up to a character's first byte, but stops one byte past start so that backing up
        // cannot empty the line.
        while (end > start + 1 && !StartsCharacter(url[end])) {
            --end;
        }
        // The latest break character wins. These are ASCII, so a cut after one cannot split a
        // longer character.
        for (std::size_t i = end; i > start + lineLength / 2; --i) {
            if (IsBreakAfter(url[i - 1])) {
                end = i;
                break;
            }
        }
        lines.append(url, start, end - start).push_back('\n');
        start = end;
    }
    return lines.append(url, start);
}

void LinkNotice::Configure(const nlohmann::json& p) {
    engine::ReadProperties(
        p, {{"window", _windowPath}, {"addressText", _addressTextPath}, {"backButton", _backButtonPath}});
}

void LinkNotice::Awake() {
    _window = FindLinked(*this, _windowPath);
    _address = FindLinkedComponent<engine::Text>(*this, _addressTextPath);
    BindButton(*this, _backButtonPath, [this] { Hide(); });
    Hide();
}

void LinkNotice::OnEnable() {
    _linkFailed =
        LinkOpener::Of(App()).LinkFailedEvent.Subscribe([this](const std::string& url) { Show(url); });
}

void LinkNotice::OnDisable() {
    _linkFailed.Disconnect();
}

bool LinkNotice::IsShown() const {
    const engine::GameObject* window = _window.Get();
    return window && window->ActiveInHierarchy();
}

void LinkNotice::Show(const std::string& url) {
    if (engine::Text* address = _address.Get()) {
        address->text = AddressInLines(url, AddressLineLength);
    }
    if (engine::GameObject* window = _window.Get()) {
        window->SetActive(true);
    }
}

// Only the window is switched off, not the component's own object, so the subscription made in
// OnEnable can go on listening.
void LinkNotice::Hide() {
    if (engine::GameObject* window = _window.Get()) {
        window->SetActive(false);
    }
}

}  // namespace game
