#include "game/activities/CinemaScreen.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/ui/UiLinks.h"

namespace game {

void CinemaScreen::Configure(const nlohmann::json& p) {
    if (const auto it = p.find("screenSprites"); it != p.end() && it->is_array()) {
        screenSprites.clear();
        for (const auto& name : *it) {
            if (name.is_string()) {
                screenSprites.push_back(name.get<std::string>());
            }
        }
    }
    if (const auto it = p.find("lights"); it != p.end() && it->is_array()) {
        _lightPaths.clear();
        for (const auto& path : *it) {
            if (path.is_string()) {
                _lightPaths.push_back(path.get<std::string>());
            }
        }
    }
    minDelay = p.value("minDelay", minDelay);
    maxDelay = p.value("maxDelay", maxDelay);
    if (!(minDelay >= 0.0f && maxDelay >= minDelay)) {
        App().GetLog().Error(engine::Format("Cinema screen {0} has delays {1} to {2}: using 5 to 10 seconds.",
                                            Object().Name(), minDelay, maxDelay));
        minDelay = 5.0f;
        maxDelay = 10.0f;
    }
}

void CinemaScreen::Awake() {
    img = Object().GetComponent<engine::Image>();
}

void CinemaScreen::Start() {
    // Looked up once the whole scene stands, wherever the lights come in it.
    for (const std::string& path : _lightPaths) {
        if (engine::GameObject* light = FindLinked(*this, path)) {
            lights.emplace_back(light);
        }
    }
    ChangeScreen();
    StartRoutine(ChangeRepeatedly());
}

engine::Routine CinemaScreen::ChangeRepeatedly() {
    while (true) {
        co_await engine::WaitSeconds{App().Rng().Range(minDelay, maxDelay)};
        ChangeScreen();
    }
}

std::string CinemaScreen::ShownSprite() const {
    const engine::Image* image = img.Get();
    return image ? image->sprite : std::string();
}

void CinemaScreen::ChangeScreen() {
    engine::Random& rng = App().Rng();
    if (engine::Image* image = img.Get(); image && !screenSprites.empty()) {
        image->sprite =
            screenSprites[static_cast<std::size_t>(rng.Range(0, static_cast<int>(screenSprites.size())))];
    }
    const float r = rng.Range(0.0f, 1.0f);
    const float g = rng.Range(0.0f, 1.0f);
    const float b = rng.Range(0.0f, 1.0f);
    randomColor = {r, g, b, 1.0f};
    for (const auto& light : lights) {
        if (engine::GameObject* object = light.Get()) {
            PaintLight(*object);
        }
    }
}

void CinemaScreen::PaintLight(engine::GameObject& light) const {
    if (auto* lamp = light.GetComponent<engine::MeshRenderer>()) {
        lamp->color = randomColor;
    }
    if (auto* source = light.GetComponent<engine::Light>()) {
        source->color = glm::vec3(randomColor);
    }
}

}  // namespace game
