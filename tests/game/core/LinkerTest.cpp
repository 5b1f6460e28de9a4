/*
 * Tests the Linker, the component on the global menu that other code reaches through
 * Linker::Instance. The first call builds the menu from its template and later calls return the
 * same component, so each test needs the component types registered and its content folder chosen
 * before asking for it. One test runs on the shipped content, one on an empty folder, and the rest
 * on the small folder that FixtureContent writes. They cover creation, duplicates, sprite lookup
 * and the references kept to the camera and the player.
 */
#include "game/core/Linker.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/StoreTestApp.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/CoreComponents.h"
#include "game/core/GameClient.h"

namespace game {
namespace {

using testing::StoreTestApp;

// Enough for the fixture's menu, which holds just a Linker. The shipped menu needs
// RegisterGameComponents instead.
void RegisterTypes(engine::Application& app) {
    engine::RegisterRenderComponents(app.ComponentTypes());
    RegisterCoreComponents(app.ComponentTypes());
}

// A content folder with a global menu, a sheet of exactly 30 emoji and a one-character catalogue.
struct FixtureContent : StoreTestApp {
    // The files are written before UseContent points the application at the folder, so they are
    // there when it is read. No Linker is made here; each test makes it by its first call to
    // Instance.
    FixtureContent() {
        nlohmann::json sheet;
        // Names run from Smiles_0 to Smiles_29, so an index and the number in the name must agree.
        // That shows up a sheet sorted as text, where Smiles_10 would come before Smiles_2.
        for (int i = 0; i < 30; ++i) {
            sheet["sprites"].push_back({{"name", "Smiles_" + std::to_string(i)}, {"label", ":)"}});
        }
        Write(ScratchDir() / "sprites" / "Smiles.json", sheet.dump());
        Write(ScratchDir() / "templates" / "Global menu.json",
              R"({"name": "Global menu", "components": [{"type": "Linker", "emojiSpritesheetName": "Smiles",
                  "minSpawnLootboxDelay": 4}]})");
        Write(ScratchDir() / "resources" / "GameData.txt",
              R"({"CharactersBaseSpeed": 3, "CharactersMinHeight": 1.2, "CharactersEqualSpeed": 4,
                  "Characters": [{"Image": "Zed", "ModelTemplate": "M", "DummyTemplate": "D", "AnimatorAvatar": "R"}],
                  "Locations": [], "AnimationIcons": []})");
        UseContent(ScratchDir());
        RegisterTypes(*app);
    }
};

// Stands in for the real camera and player components, as the Linker's accessors take the
// component type from the caller.
struct Marker final : engine::Component {};

TEST(Linker, InstanceCreatesTheGlobalMenuOnceAndKeepsIt) {
    StoreTestApp app;
    RegisterGameComponents(app->ComponentTypes());  // the shipped menu holds the overlay's panels too
    EXPECT_EQ(app->Find("Global menu"), nullptr);
    Linker* linker = Linker::Instance(*app);
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(&linker->Object(), app->Find("Global menu"));
    // Counted after the menu exists, so the next call to Instance must add no object at all.
    const auto objects = app->ObjectCount();
    EXPECT_EQ(Linker::Instance(*app), linker);
    EXPECT_EQ(app->ObjectCount(), objects) << "no second menu";
    EXPECT_EQ(linker->Object().Scene(), engine::PersistentScene) << "the registry outlives scene loads";
    EXPECT_FLOAT_EQ(linker->minSpawnLootboxDelay, 10.0f);
    EXPECT_FLOAT_EQ(linker->maxSpawnLootboxDelay, 20.0f);
    EXPECT_TRUE(linker->LocalizationData().has_value());
    EXPECT_TRUE(app->GetLog().Errors().empty());
}

TEST(Linker, MissingTemplateIsLoggedAndGivesNothing) {
    StoreTestApp app;
    // The scratch folder has no templates in it, so the lookup of the global menu fails.
    app.UseContent(app.ScratchDir());
    RegisterTypes(*app);
    EXPECT_EQ(Linker::Instance(*app), nullptr);
    // Exactly one error: the failure is reported, and not repeated for the single call.
    EXPECT_EQ(app->GetLog().Count(engine::LogLevel::Error, "for the Linker was not found"), 1u);
}

TEST(Linker, EmojiLookupByIndexStaysInsideTheSheet) {
    FixtureContent app;
    Linker* linker = Linker::Instance(*app);
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(linker->GetEmojiCount(), 30);
    ASSERT_NE(linker->GetEmojiByIndex(29), nullptr);
    EXPECT_EQ(linker->GetEmojiByIndex(29)->name, "Smiles_29");
    EXPECT_EQ(linker->GetEmojiByIndex(0)->name, "Smiles_0");
    // Both ends are checked: 30 is one past the last emoji and -1 lies before the first, and each
    // gives null.
    EXPECT_EQ(linker->GetEmojiByIndex(30), nullptr);
    EXPECT_EQ(linker->GetEmojiByIndex(-1), nullptr);
    EXPECT_FLOAT_EQ(linker->minSpawnLootboxDelay, 4.0f) << "authored on the template";
    // The fixture's AnimationIcons list is empty, so even index 0 is out of range.
    EXPECT_EQ(linker->GetAnimationsCount(), 0);
    EXPECT_EQ(linker->GetAnimIconByIndex(0), nullptr);
}

TEST(Linker, LoadSpritesLeavesTheMapAloneForAMissingSheet) {
    FixtureContent app;
    Linker* linker = Linker::Instance(*app);
    // The entry shows which of two things LoadSprites does: a missing sheet leaves it in place,
    // while a sheet that is found replaces the map's contents, giving 30 entries and not 31.
    std::map<std::string, Linker::Sprite> sprites{{"keep", {}}};
    linker->LoadSprites("NoSuchSheet", sprites);
    EXPECT_EQ(sprites.size(), 1u);
    linker->LoadSprites("Smiles", sprites);
    EXPECT_EQ(sprites.size(), 30u);
    EXPECT_FALSE(sprites.contains("keep"));
}

TEST(Linker, SecondGlobalMenuStaysInert) {
    FixtureContent app;
    Linker* first = Linker::Instance(*app);
    // Instantiated directly, going round Instance, to get a second menu as a scene with its own
    // copy would.
    engine::GameObject* duplicate = app->Instantiate(Linker::TemplateName);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(Linker::Instance(*app), first);
    EXPECT_EQ(duplicate->GetComponent<Linker>()->GetEmojiCount(), 0) << "a duplicate loads nothing";
    app->Destroy(*duplicate);
    // Stepped so that the destruction has been carried out before the registry is asked again.
    app->Step(1.0f / 60);
    EXPECT_EQ(Linker::Instance(*app), first) << "destroying the duplicate keeps the registry";
}

TEST(Linker, RemembersCameraAndPlayerUntilTheyAreDestroyed) {
    FixtureContent app;
    Linker* linker = Linker::Instance(*app);
    // Before anything is registered both read as null, so callers have to check them.
    EXPECT_EQ(linker->CameraTransform(), nullptr);
    EXPECT_EQ(linker->Player<Marker>(), nullptr);
    auto& cam = app->CreateObject("Orbit camera");
    auto& camMarker = cam.AddComponent<Marker>();
    auto& avatar = app->CreateObject("Avatar");
    auto& avatarMarker = avatar.AddComponent<Marker>();
    // The Linker is handed components, and gives back either the component or the transform of the
    // object that owns it.
    linker->SetCam(camMarker);
    linker->OnPlayerSpawned(avatarMarker);
    EXPECT_EQ(linker->CameraTransform(), &cam.GetTransform());
    EXPECT_EQ(linker->OrbitCam<Marker>(), &camMarker);
    EXPECT_EQ(linker->PlayerTransform(), &avatar.GetTransform());
    EXPECT_EQ(linker->Player<Marker>(), &avatarMarker);
    app->Destroy(avatar);
    // After this step the avatar is gone. Nobody told the Linker, yet it must give null and not a
    // pointer to the destroyed component.
    app->Step(1.0f / 60);
    EXPECT_EQ(linker->Player<Marker>(), nullptr) << "a left location's avatar reads as none";
    EXPECT_EQ(linker->GetCharName(0), "Zed");
    // The fixture has one character, so index 1 is out of range and gives an empty name.
    EXPECT_EQ(linker->GetCharName(1), "");
}

}  // namespace
}  // namespace game
