#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace game {

// Hands out random nicknames from a text resource of one nickname per line. One per application,
// reached with Instance(app) while its scene object lives.
class NicknamesManager : public engine::Component {
public:
    static NicknamesManager* Instance(engine::Application& app);

    void Configure(const nlohmann::json& properties) override;  // "namesAsset": resource name

    // A uniformly chosen line without its line-end; "Anonymous" when it is blank or the list is empty.
    std::string GetRandomNickname();
    // Splits at line feeds, dropping empty entries.
    static std::vector<std::string> SplitNames(const std::string& text);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::string _namesAsset = "Nicknames";
    std::string _namesText;
    std::vector<std::string> _namesArray;
};

}  // namespace game
