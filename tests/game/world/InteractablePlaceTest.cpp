/*
 * Checks how places and objects offer themselves to a player: by walking into a trigger volume, by
 * standing in the camera's reach, or by being carried. For places, a tagged walker is moved in and
 * out of box triggers, and a fake button host remembers which place holds the action button. The
 * remaining tests cover the finder, which must pass over occupied or distant objects, and the
 * pickup controller.
 */
#include "game/world/InteractablePlace.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/IActionButtonHost.h"
#include "game/world/InteractableObject.h"
#include "game/world/InteractiveController.h"
#include "game/world/PickupController.h"
#include "world/WorldTestScene.h"

namespace game {
namespace {

using testing::WorldTestScene;

// The location menu's action button: it acts on one interactable at a time.
class FakeButtonHost : public IActionButtonHost {
public:
    void ShowActionButton(IInteractable& interactable) override { active = &interactable; }
    // Hides only for the interactable that holds the button now, so a late call from a place left
    // behind cannot take it from the next one.
    void HideActionButton(IInteractable& interactable) override {
        if (active == &interactable) {
            active = nullptr;
        }
    }
    void ShowPlayerPanel(int actorNumber) override { shownPlayer = actorNumber; }

    IInteractable* active = nullptr;
    int shownPlayer = -1;
};

class CountingPlace : public InteractablePlace {
public:
    void SetAvailable(bool available) { IsAvailable = available; }
    int interactions = 0;

protected:
    // Counts after the base has run, so the number rises only for interactions that got past the
    // checks in Interact().
    void OnInteraction() override {
        InteractablePlace::OnInteraction();
        ++interactions;
    }
};

// The walker starts 50 units out, clear of the places the tests build around the origin. The host
// has to stay declared above the scene, since members are destroyed in reverse order.
struct PlaceScene {
    FakeButtonHost host;  // outlives the scene, whose teardown still reports leaving
    WorldTestScene scene;
    engine::GameObject* walker = nullptr;

    PlaceScene() {
        scene.App().Services().Set<IActionButtonHost>(&host);
        walker = &scene.App().CreateObject("Walker");
        walker->SetTag("Player");
        walker->GetTransform().SetPosition({50, 0, 0});
        // Kinematic, so gravity and pushes do not move the walker; it stays where WalkTo puts it.
        walker->AddComponent<engine::Rigidbody>().SetKinematic(true);
        walker->AddComponent<engine::CapsuleCollider>().SetRadius(0.3f);
    }
    // The size is the full edge length: a place of size 4 at x = 0 reaches from -2 to 2. The
    // volume is a trigger, so it reports the walker without blocking it.
    CountingPlace& Place(const glm::vec3& centre, float size = 2) {
        auto& object = scene.App().CreateObject("Place");
        object.GetTransform().SetPosition(centre);
        auto& volume = object.AddComponent<engine::BoxCollider>();
        volume.SetSize(glm::vec3(size));
        volume.SetTrigger(true);
        return object.AddComponent<CountingPlace>();
    }
    // Jumps straight to the position; the frames that follow let the physics notice what was
    // entered or left.
    void WalkTo(const glm::vec3& position) {
        walker->GetTransform().SetPosition(position);
        scene.Frames(3);
    }
};

TEST(InteractablePlace, EnteringShowsTheButtonAndLeavingHidesIt) {
    PlaceScene s;
    auto& place = s.Place({0, 0, 0});
    s.scene.Frames(1);
    s.WalkTo({0, 0, 0});
    EXPECT_TRUE(place.PlayerIn()) << "offline every avatar counts as the local one";
    EXPECT_EQ(s.host.active, &place);
    s.WalkTo({50, 0, 0});
    EXPECT_FALSE(place.PlayerIn());
    EXPECT_EQ(s.host.active, nullptr);
}

TEST(InteractablePlace, OverlappingPlacesKeepTheButtonOnTheLastEntered) {
    PlaceScene s;
    // The places cover x from -2 to 2 and from 1 to 5. With its radius of 0.3, the walker is at -1
    // in the first only, at 1.5 in both and at 4 in the second only.
    auto& first = s.Place({0, 0, 0}, 4);
    auto& second = s.Place({3, 0, 0}, 4);
    s.scene.Frames(1);
    s.WalkTo({-1, 0, 0});
    EXPECT_EQ(s.host.active, &first);
    s.WalkTo({1.5f, 0, 0});
    EXPECT_EQ(s.host.active, &second) << "the button moves to the second place";
    s.WalkTo({4, 0, 0});
    EXPECT_FALSE(first.PlayerIn());
    EXPECT_EQ(s.host.active, &second) << "leaving the first does not hide the second's button";
}

TEST(InteractablePlace, InteractRunsOnlyWhileInside) {
    PlaceScene s;
    auto& place = s.Place({0, 0, 0});
    s.scene.Frames(1);
    // The walker is still 50 units away, so this press must not count.
    place.Interact();
    EXPECT_EQ(place.interactions, 0);
    s.WalkTo({0, 0, 0});
    place.Interact();
    EXPECT_EQ(place.interactions, 1);
    EXPECT_EQ(s.host.active, nullptr) << "the base interaction hides the button";
    s.WalkTo({50, 0, 0});
    place.Interact();
    EXPECT_EQ(place.interactions, 1) << "a press after leaving does nothing";
}

TEST(InteractablePlace, IgnoredEntries) {
    struct Case {
        const char* name;
        const char* tag;
        bool available;
    };
    // Each case breaks one condition of entry and keeps the other: the first has the wrong tag,
    // the second a place that is not available.
    for (const Case c : {Case{"another tag", "Untagged", true}, Case{"unavailable place", "Player", false}}) {
        SCOPED_TRACE(c.name);
        PlaceScene s;
        auto& place = s.Place({0, 0, 0});
        place.SetAvailable(c.available);
        s.walker->SetTag(c.tag);
        s.scene.Frames(1);
        s.WalkTo({0, 0, 0});
        EXPECT_FALSE(place.PlayerIn());
        EXPECT_EQ(s.host.active, nullptr);
    }
}

TEST(InteractablePlace, UnavailablePlaceKeepsItsInsideState) {
    PlaceScene s;
    auto& place = s.Place({0, 0, 0});
    s.scene.Frames(1);
    s.WalkTo({0, 0, 0});
    // Changed only after the walker is in. The leaving that follows is dropped as a whole, so
    // neither the inside state nor the button is cleared.
    place.SetAvailable(false);
    s.WalkTo({50, 0, 0});
    EXPECT_TRUE(place.PlayerIn()) << "leaving is ignored while unavailable";
    EXPECT_EQ(s.host.active, &place);
}

TEST(InteractiveController, FindsOnlyAFreeTaggedObjectInReach) {
    WorldTestScene scene;
    auto& camera = scene.Camera({0, 0, 0});
    camera.GetTransform().SetPosition({0, 1, 0});
    // The crate is 1 deep, so its near face is 1 unit from the camera. Moved to z = 3 further
    // down, the face is 2.5 away and out of reach.
    auto& target = scene.Box("Crate", {0, 1, 1.5f}, {1, 1, 1});
    auto& object = target.AddComponent<InteractableObject>();
    auto& finder = scene.App().CreateObject("Finder").AddComponent<InteractiveController>();
    scene.Frames(1);
    // The test sets no tag itself: the object must have given itself the one the finder looks for.
    EXPECT_EQ(target.Tag(), InteractiveController::INT_TAG);

    InteractableObject* found = nullptr;
    EXPECT_TRUE(finder.CheckInteractableObject(found));
    EXPECT_EQ(found, &object);
    object.SetOccupied(7);
    EXPECT_EQ(object.ActorNumber(), 7);
    // The pointer still holds the crate from the successful search, so the null check after this
    // shows that a failed search clears it.
    EXPECT_FALSE(finder.CheckInteractableObject(found)) << "an occupied object is not offered";
    EXPECT_EQ(found, nullptr);
    object.SetAvailable();
    EXPECT_EQ(object.ActorNumber(), -1);
    target.GetTransform().SetPosition({0, 1, 3});
    scene.Frames(1);
    EXPECT_FALSE(finder.CheckInteractableObject(found)) << "beyond the 2 m reach";
}

TEST(PickupController, CarriesWhatIsPickedAndToggleOnlyDrops) {
    WorldTestScene scene;
    auto& object = scene.App().CreateObject("Crate").AddComponent<InteractableObject>();
    auto& pickup = scene.App().CreateObject("Hands").AddComponent<PickupController>();
    // With empty hands and no target, toggling must not pick anything up.
    pickup.TogglePickup();
    EXPECT_FALSE(pickup.IsCarryObject());
    // Pickup takes no argument and works on the target set here, so this call has to come first.
    pickup.SetTarget(&object);
    pickup.Pickup();
    EXPECT_EQ(pickup.CarryObject(), &object);
    pickup.TogglePickup();
    EXPECT_FALSE(pickup.IsCarryObject());
}

}  // namespace
}  // namespace game
