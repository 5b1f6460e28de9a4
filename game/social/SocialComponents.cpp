#include "game/social/SocialComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/social/BlockController.h"
#include "game/social/Chat.h"
#include "game/social/ChatBox.h"
#include "game/social/ChatInputField.h"
#include "game/social/ChatMessageItem.h"
#include "game/social/LocalCanvas.h"

namespace game {

void RegisterSocialComponents(engine::ComponentRegistry& registry) {
    registry.Register<LocalCanvas>("LocalCanvas");
    registry.Register<Chat>("Chat");
    registry.Register<ChatBox>("ChatBox");
    registry.Register<ChatMessageItem>("ChatMessageItem");
    registry.Register<ChatInputField>("ChatInputField");
    registry.Register<BlockController>("BlockController");
}

}  // namespace game
