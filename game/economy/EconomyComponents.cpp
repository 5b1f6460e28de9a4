/*
 * Ties the names used in content to the C++ component types of the shop, boosts, lootboxes, score
 * and experience. It holds no state: the caller passes in a registry and gets it back with one
 * entry added per type. A new economy component needs its header included above and a line in the
 * function below before content can name it.
 */
#include "game/economy/EconomyComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/economy/BoostOfferPanel.h"
#include "game/economy/ExperienceBar.h"
#include "game/economy/FillSliderAnimation.h"
#include "game/economy/LootBoxCharacterViewManager.h"
#include "game/economy/Lootbox.h"
#include "game/economy/LootboxDialogPanel.h"
#include "game/economy/LootboxManager.h"
#include "game/economy/LootboxPanel.h"
#include "game/economy/LootboxSpawner.h"
#include "game/economy/LootboxView.h"
#include "game/economy/NewLevelPanel.h"
#include "game/economy/NoMoneyPanel.h"
#include "game/economy/PlayerStatusIconsBlock.h"
#include "game/economy/RoulettePanel.h"
#include "game/economy/RouletteSlot.h"
#include "game/economy/ScoreClient.h"
#include "game/economy/ScoreItem.h"
#include "game/economy/ScoreManager.h"
#include "game/economy/ShopCharPanel.h"
#include "game/economy/ShopItem.h"
#include "game/economy/ShopItemSimpleView.h"
#include "game/economy/ShopLocationPanel.h"
#include "game/economy/ShopOwnItem.h"
#include "game/economy/ShopPanel.h"
#include "game/economy/StatusController.h"
#include "game/economy/StatusIconEntry.h"
#include "game/economy/ValuesBlock.h"

namespace game {

// Each string repeats its class name letter for letter. The string is what content refers to, so
// renaming a class need not touch it, while changing the string also means changing the content
// that uses it.
void RegisterEconomyComponents(engine::ComponentRegistry& registry) {
    registry.Register<StatusController>("StatusController");
    registry.Register<PlayerStatusIconsBlock>("PlayerStatusIconsBlock");
    registry.Register<StatusIconEntry>("StatusIconEntry");
    registry.Register<ScoreManager>("ScoreManager");
    registry.Register<ScoreItem>("ScoreItem");
    registry.Register<ScoreClient>("ScoreClient");
    registry.Register<ValuesBlock>("ValuesBlock");
    registry.Register<ExperienceBar>("ExperienceBar");
    registry.Register<FillSliderAnimation>("FillSliderAnimation");
    registry.Register<NewLevelPanel>("NewLevelPanel");
    registry.Register<ShopItemSimpleView>("ShopItemSimpleView");
    registry.Register<ShopPanel>("ShopPanel");
    registry.Register<ShopCharPanel>("ShopCharPanel");
    registry.Register<ShopLocationPanel>("ShopLocationPanel");
    registry.Register<ShopItem>("ShopItem");
    registry.Register<ShopOwnItem>("ShopOwnItem");
    registry.Register<NoMoneyPanel>("NoMoneyPanel");
    // The two concrete boost panels are listed but not their base BoostOfferPanel, which has a
    // pure virtual StartBoost and so cannot be created.
    registry.Register<ExpBoostPanel>("ExpBoostPanel");
    registry.Register<CoinsBoostPanel>("CoinsBoostPanel");
    registry.Register<LootboxSpawner>("LootboxSpawner");
    registry.Register<Lootbox>("Lootbox");
    registry.Register<LootboxDialogPanel>("LootboxDialogPanel");
    registry.Register<LootboxManager>("LootboxManager");
    registry.Register<LootboxView>("LootboxView");
    // This name has a capital B in "LootBox", unlike the other lootbox entries, and content has to
    // spell it the same way.
    registry.Register<LootBoxCharacterViewManager>("LootBoxCharacterViewManager");
    registry.Register<LootboxPanel>("LootboxPanel");
    registry.Register<RoulettePanel>("RoulettePanel");
    registry.Register<RouletteSlot>("RouletteSlot");
}

}  // namespace game
