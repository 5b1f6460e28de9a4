/*
 * Shared helpers that fill labels, portraits and captions and switch objects on or off; the
 * setters accept null, so a panel can pass on a link that was not found.
 */
#include "game/social/SocialUi.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Linker.h"
#include "game/services/LocalizationManager.h"

namespace game {

std::string CharacterPortrait(engine::Application& app, int charId) {
    const Linker* linker = Linker::Instance(app);
    if (!linker) {
        return {};
    }
    const auto& characters = linker->GameDataAsset().Characters;
    // With five characters, ids 0 to 4 give an image, while -1 and 5 give an empty string.
    return charId >= 0 && charId < static_cast<int>(characters.size()) ? characters[charId].Image
                                                                       : std::string();
}

void SetLabel(engine::Text* label, const std::string& text) {
    if (label) {
        label->text = text;
    }
}

void SetShown(engine::GameObject* object, bool show) {
    // SetActive is called only on a real change, so callers may repeat the same state freely.
    if (object && object->ActiveSelf() != show) {
        object->SetActive(show);
    }
}

void SetPortrait(engine::Image* image, engine::Application& app, int charId) {
    if (image) {
        image->sprite = CharacterPortrait(app, charId);
    }
}

std::string BlockCaption(engine::Application& app, bool blocked) {
    return LocalizationManager::Of(app).GetText(blocked ? "Unblock" : "Block");
}

}  // namespace game
