#include "game/economy/EconomyComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/economy/BoostOfferPanel.h"
#include "game/economy/ExperienceBar.h"
#include "game/economy/FillSliderAnimation.h"
#include "game/economy/NewLevelPanel.h"
#include "game/economy/NoMoneyPanel.h"
#include "game/economy/PlayerStatusIconsBlock.h"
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
    registry.Register<ExpBoostPanel>("ExpBoostPanel");
    registry.Register<CoinsBoostPanel>("CoinsBoostPanel");
}

}  // namespace game
