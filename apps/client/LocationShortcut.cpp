#include "LocationShortcut.h"

#include "engine/app/Application.h"
#include "game/core/PlayerData.h"
#include "game/net/NetworkManager.h"
#include "game/ui/NicknamesManager.h"

namespace client {

namespace {
// Skipping the menus skips the profile panel too: a player who never chose a name gets a random one
// (as that panel would offer) instead of "Anonymous", kept for later starts; the panel still asks on
// the first start through the menus.
void NameAPlayerWhoSkipsTheProfile(engine::Application& app, game::NetworkManager& net) {
    game::PlayerData& profile = game::PlayerData::Of(app);
    game::NicknamesManager* names = game::NicknamesManager::Instance(app);
    if (profile.IsPlayerNameSet() || profile.PlayerName() != game::PlayerData::DefaultPlayerName || !names) {
        return;
    }
    profile.SetPlayerName(names->GetRandomNickname());
    app.GetLog().Info("Playing as " + profile.PlayerName() + " until a name is chosen in the profile.");
    net.UpdatePlayerProperties();
}
}  // namespace

void LocationShortcut::BeginFrame(engine::Application& app) {
    if (_requested) {
        return;
    }
    auto* net = game::NetworkManager::Instance(app);
    if (net != nullptr && net->IsConnectedAndReady() && !net->InRoom()) {
        app.GetLog().Info("Entering location " + std::to_string(_sceneIndex) + " from the command line.");
        NameAPlayerWhoSkipsTheProfile(app, *net);
        net->JoinOrCreateLocation(_sceneIndex);
        _requested = true;
    }
}

}  // namespace client
