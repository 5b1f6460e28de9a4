/*
 * Changes the picture and the colour of the lights in an endless routine. Start resolves the light
 * paths, makes the first change at once and starts the routine, which waits a random time before
 * each further change.
 */
#include "game/activities/CinemaScreen.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Property.h"
#include "engine/ui/Image.h"
#include "game/ui/UiLinks.h"

namespace game {

void CinemaScreen::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"screenSprites", screenSprites},
                               {"lights", _lightPaths},
                               {"minDelay", minDelay, engine::NonNegative},
                               {"maxDelay", maxDelay}});
    // Written as a negation so that a NaN is refused too. Equal values pass and give a constant
    // delay.
    if (!(maxDelay >= minDelay)) {
        engine::RefuseTogether({"minDelay", "maxDelay"}, "maxDelay is below minDelay");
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
        // The delay is drawn anew each round, between 5 and 10 seconds by default. Waiting comes
        // first because Start has already made a change.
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
        // The size is passed as the upper bound, so this relies on the integer Range leaving it
        // out: three pictures need 0, 1 or 2. The same picture may come twice running.
        image->sprite =
            screenSprites[static_cast<std::size_t>(rng.Range(0, static_cast<int>(screenSprites.size())))];
    }
    const float r = rng.Range(0.0f, 1.0f);
    const float g = rng.Range(0.0f, 1.0f);
    const float b = rng.Range(0.0f, 1.0f);
    // The colour changes even when there is no image or no picture to show.
    randomColor = {r, g, b, 1.0f};
    for (const auto& light : lights) {
        if (engine::GameObject* object = light.Get()) {
            PaintLight(*object);
        }
    }
}

// An object may carry a mesh, a light source or both, and each is coloured by itself. The source
// takes only red, green and blue; alpha is dropped.
void CinemaScreen::PaintLight(engine::GameObject& light) const {
    if (auto* lamp = light.GetComponent<engine::MeshRenderer>()) {
        lamp->color = randomColor;
    }
    if (auto* source = light.GetComponent<engine::Light>()) {
        source->color = glm::vec3(randomColor);
    }
}

}  // namespace game
