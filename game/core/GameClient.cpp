#include "game/core/GameClient.h"

#include "engine/render/MeshRenderer.h"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    engine::RegisterRenderComponents(registry);
}

GameClient::GameClient(ClientOptions options) : _options(std::move(options)) {
    engine::AppConfig config;
    config.dataDir = _options.dataDir;
    config.contentDir = _options.contentDir;
    config.seed = _options.seed;
    config.clock = _options.clock;
    config.device = _options.device;
    config.isEditor = _options.isEditor;
    _app = std::make_unique<engine::Application>(std::move(config));
    RegisterGameComponents(_app->ComponentTypes());
}

GameClient::~GameClient() = default;

void GameClient::Start() {
    _app->LoadScene(0);
}

}  // namespace game
