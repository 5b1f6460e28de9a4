/*
 * Checks that a scene holds one character model at a time and that it is the right one. Each test
 * builds a small scene in memory with a holder object and a manager, asks for a character by
 * index, and reads back the current model, its name, parent and place. A replaced model goes away
 * during the next step of the application, so the checks for its absence come after a Step.
 */
#include "game/core/SceneModelManager.h"

#include <gtest/gtest.h>

#include "core/StoreTestApp.h"
#include "game/core/GameClient.h"
#include "game/core/PlayerData.h"

namespace game {
namespace {

using testing::StoreTestApp;

struct MenuScene : StoreTestApp {
    MenuScene() {
        RegisterGameComponents(app->ComponentTypes());
        auto& holder = app->CreateObject("Holder");
        holder.GetTransform().SetPosition({2, 0, 5});
        manager = &app->CreateObject("Models").AddComponent<SceneModelManager>();
    }
    SceneModelManager* manager = nullptr;
};

TEST(SceneModelManager, SameCharacterKeepsTheModelAnotherReplacesIt) {
    MenuScene scene;
    SceneModelManager& models = *scene.manager;
    EXPECT_EQ(SceneModelManager::Instance(*scene), &models);
    models.ShowModel(3);
    // This reference turns false once its object is destroyed, which a raw pointer could not show.
    engine::Ref<engine::GameObject> first = models.CurrentModel();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name(), "Dummy_Luna");
    models.ShowModel(3);
    EXPECT_EQ(models.CurrentModel(), first.Get());

    models.ShowModel(4);
    ASSERT_NE(models.CurrentModel(), nullptr);
    EXPECT_NE(models.CurrentModel(), first.Get());
    scene->Step(1.0f / 60);
    EXPECT_FALSE(first) << "the replaced model is destroyed";
    EXPECT_EQ(scene->Find("Dummy_Luna"), nullptr);
    EXPECT_EQ(models.CurrentModel()->Parent(), nullptr) << "not parented to the holder";
}

TEST(SceneModelManager, ActualModelFollowsTheChosenCharacter) {
    MenuScene scene;
    SceneModelManager& models = *scene.manager;
    PlayerData::Of(*scene).SetCharacterIndex(5);
    // Character 5 is chosen but nothing stands yet, so the answer is false. Showing 6 keeps it
    // false, and a model of 5 turns it true.
    EXPECT_FALSE(models.IsActualModelShown());
    models.ShowModel(6);
    EXPECT_FALSE(models.IsActualModelShown());
    models.ShowActualModel();
    EXPECT_TRUE(models.IsActualModelShown());
    EXPECT_EQ(models.CurrentModel()->Name(), "Dummy_Pip");
}

TEST(SceneModelManager, ModelStandsAtTheHolder) {
    StoreTestApp app;
    RegisterGameComponents(app->ComponentTypes());
    app->CreateObject("Stage").GetTransform().SetPosition({2, 0, 5});
    engine::GameObject* menu = app->InstantiateJson(
        R"({"name": "Models", "components": [{"type": "SceneModelManager", "charHolder": "Stage"}]})"_json,
        "test");
    auto* models = menu->GetComponent<SceneModelManager>();
    models->ShowModel(0);
    // The holder comes from the component's data here. Its x and z are compared, while the height
    // is left open.
    const auto position = models->CurrentModel()->GetTransform().Position();
    EXPECT_FLOAT_EQ(position.x, 2);
    EXPECT_FLOAT_EQ(position.z, 5);
}

TEST(SceneModelManager, UnknownCharacterIsLoggedAndShowsNothing) {
    MenuScene scene;
    // A known character goes up first, so the null check below also proves that a failed request
    // takes the old model down.
    scene.manager->ShowModel(0);
    scene.manager->ShowModel(99);
    EXPECT_EQ(scene.manager->CurrentModel(), nullptr);
    EXPECT_EQ(scene->GetLog().Count(engine::LogLevel::Error, "Character 99 is not in the catalogue."), 1u);
}

}  // namespace
}  // namespace game
