#pragma once

#include <string>

#include "engine/scene/GameObject.h"

namespace game {

class NetworkView;

// The room's coin pickup. Every client registers the live item with its ScoreManager when it appears
// (late joiners too); the master client pays the first collector through the item's own view.
class ScoreItem : public engine::Component {
public:
    int GetScore() const { return _score; }
    bool IsReady() const { return _isReady; }
    NetworkView* View();

    void CmdShowEffect();  // master client: the burst on every client
    void RpcShowEffect();
    // Master client: pays the collector with that actor number (doubled under its coins boost).
    void CmdPayCollector(int actorNumber);
    void RpcPayCollector();

    // "score" (money paid, 10), "particleEffect" (template of the burst).
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void Start() override;

private:
    int _score = 10;
    std::string _particleEffect;
    NetworkView* _view = nullptr;
    bool _isReady = false;
};

}  // namespace game
