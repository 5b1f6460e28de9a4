/*
 * Fills the given registry with the social component types, each under a string equal to its class
 * name, and lets the platform layer add its voice types to the same registry. Register is a
 * template instantiated with the concrete class, so each type's full definition has to come in
 * through the includes above the function.
 */
#include "game/social/SocialComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/social/BlockController.h"
#include "game/social/Chat.h"
#include "game/social/ChatBox.h"
#include "game/social/ChatInputField.h"
#include "game/social/ChatMessageItem.h"
#include "game/social/FriendEventsHandler.h"
#include "game/social/FriendListEntry.h"
#include "game/social/FriendRequestPanel.h"
#include "game/social/GamePlayerPanel.h"
#include "game/social/GridItem.h"
#include "game/social/GridPanelsManager.h"
#include "game/social/GridScrollPanel.h"
#include "game/social/LocalCanvas.h"
#include "game/social/MainFriendsPanel.h"
#include "game/social/MicrophonePicker.h"
#include "game/social/OverheadOcclusion.h"
#include "game/social/PlayersListEntry.h"
#include "game/social/PlayersListManager.h"
#include "game/social/PlayersListPanel.h"
#include "game/social/ReceiveMoneyPanel.h"
#include "game/social/RemoveFriendPanel.h"
#include "game/social/SendMoneyPanel.h"
#include "game/social/SocialButton.h"
#include "game/social/SpeakerManager.h"
#include "game/social/SpeakerOverseer.h"
#include "game/social/VoiceChatButton.h"
#include "game/social/VoiceDebug.h"
#include "game/social/VoiceView.h"
#include "platform/voice/VoiceSpeaker.h"

namespace game {

// The keys are plain literals, not derived from the types: renaming a class leaves its key as it
// was, while editing a string changes the key a lookup by name must use. A new social component
// needs both its include and a line here.
void RegisterSocialComponents(engine::ComponentRegistry& registry) {
    registry.Register<LocalCanvas>("LocalCanvas");
    registry.Register<OverheadOcclusion>("OverheadOcclusion");
    registry.Register<Chat>("Chat");
    registry.Register<ChatBox>("ChatBox");
    registry.Register<ChatMessageItem>("ChatMessageItem");
    registry.Register<ChatInputField>("ChatInputField");
    registry.Register<BlockController>("BlockController");
    registry.Register<GridPanelsManager>("GridPanelsManager");
    registry.Register<GridScrollPanel>("GridScrollPanel");
    // This type and AnimItem have no include of the same name; their definitions arrive through
    // the other headers.
    registry.Register<EmojiItem>("EmojiItem");
    registry.Register<AnimItem>("AnimItem");
    registry.Register<SocialButton>("SocialButton");
    registry.Register<FriendEventsHandler>("FriendEventsHandler");
    registry.Register<FriendListEntry>("FriendListEntry");
    registry.Register<FriendRequestPanel>("FriendRequestPanel");
    registry.Register<GamePlayerPanel>("GamePlayerPanel");
    registry.Register<MainFriendsPanel>("MainFriendsPanel");
    registry.Register<PlayersListEntry>("PlayersListEntry");
    registry.Register<PlayersListPanel>("PlayersListPanel");
    registry.Register<PlayersListManager>("PlayersListManager");
    registry.Register<ReceiveMoneyPanel>("ReceiveMoneyPanel");
    registry.Register<RemoveFriendPanel>("RemoveFriendPanel");
    registry.Register<SendMoneyPanel>("SendMoneyPanel");
    // The platform function receives the same registry and chooses the names of its own types.
    // VoiceView and SpeakerOverseer, registered below, look for a platform::VoiceSpeaker on their
    // own object.
    platform::RegisterVoiceComponents(registry);
    registry.Register<VoiceView>("VoiceView");
    registry.Register<SpeakerOverseer>("SpeakerOverseer");
    registry.Register<SpeakerManager>("SpeakerManager");
    registry.Register<VoiceDebug>("VoiceDebug");
    registry.Register<VoiceChatButton>("VoiceChatButton");
    registry.Register<MicrophonePicker>("MicrophonePicker");
}

}  // namespace game
