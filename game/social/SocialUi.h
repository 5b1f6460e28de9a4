#pragma once

#include <string>

#include "engine/scene/GameObject.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// Small steps the social panels share.
std::string CharacterPortrait(engine::Application& app, int charId);  // empty for an unknown id
void SetLabel(engine::Text* label, const std::string& text);
void SetShown(engine::GameObject* object, bool show);
void SetPortrait(engine::Image* image, engine::Application& app, int charId);
// The block button's caption in the player's language: what pressing it will do.
std::string BlockCaption(engine::Application& app, bool blocked);

}  // namespace game
