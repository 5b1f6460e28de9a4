/*
 * Loads a text resource into a list of lines on waking and draws random names from it. A missing
 * resource leaves the text and the list empty, so draws give the fallback. Lines are stored as
 * they are and cleaned only when drawn.
 */
#include "game/ui/NicknamesManager.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"

namespace game {

namespace {
constexpr const char* FallbackNickname = "Anonymous";

// True for an empty string as well. The unsigned char parameter matters, because isspace is
// undefined for negative values other than EOF.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
}  // namespace

NicknamesManager* NicknamesManager::Instance(engine::Application& app) {
    return app.Services().Get<NicknamesManager>();
}

void NicknamesManager::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"namesAsset", _namesAsset}});
}

void NicknamesManager::Awake() {
    App().Services().Set<NicknamesManager>(this);
    if (auto text = App().Content().TextResource(_namesAsset)) {
        _namesText = std::move(*text);
    } else {
        App().GetLog().Error("Nicknames resource " + _namesAsset + " not found.");
    }
    _namesArray = SplitNames(_namesText);
}

void NicknamesManager::OnDestroy() {
    App().Services().Clear<NicknamesManager>(this);
}

std::vector<std::string> NicknamesManager::SplitNames(const std::string& text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further line feed the end is the text size, which keeps the last line. For
        // "a\n\nb" the ranges are 0-1, 2-2 and 3-4, giving "a" and "b"; start then becomes 5, past
        // the size of 4.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) {
            names.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return names;
}

std::string NicknamesManager::GetRandomNickname() {
    if (_namesArray.empty()) {
        return FallbackNickname;
    }
    const auto& name = _namesArray[App().Rng().Range(0, static_cast<int>(_namesArray.size()))];
    // Lists saved with CR LF line ends would otherwise put the CR into the profile name.
    std::string trimmed = name;
    while (!trimmed.empty() && (trimmed.back() == '\r' || trimmed.back() == ' ')) {
        trimmed.pop_back();
    }
    // A line holding only tabs survives the trimming and is caught here.
    return IsBlank(trimmed) ? FallbackNickname : trimmed;
}

}  // namespace game
