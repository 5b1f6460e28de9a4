#pragma once

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace enginetest {

constexpr float PhysicsStep = 0.02f;  // one frame of this length runs exactly one physics step

// Writes down every physics callback its object receives, as "enter:Other", "exit:Other", "hit:Other".
class ContactRecorder : public engine::Component {
public:
    std::vector<std::string> events;

    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) {
            n += e == event ? 1 : 0;
        }
        return n;
    }

protected:
    void OnTriggerEnter(engine::Collider& other) override {
        events.push_back("enter:" + other.Object().Name());
    }
    void OnTriggerExit(engine::Collider& other) override {
        events.push_back("exit:" + other.Object().Name());
    }
    void OnCollisionEnter(const engine::Collision& c) override {
        events.push_back("hit:" + c.Object().Name());
    }
};

// A 20 × 1 × 20 floor whose top face is at y = 0.
inline engine::GameObject& MakeFloor(engine::Application& app, int layer = 0) {
    engine::GameObject& floor = app.CreateObject("Floor");
    floor.SetLayer(layer);
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().SetSize({20, 1, 20});
    return floor;
}

// An upright capsule body 2 m tall and 0.5 m in radius whose position is its centre.
inline engine::Rigidbody& MakeCapsuleBody(engine::Application& app, const std::string& name,
                                          glm::vec3 position, bool useGravity = true) {
    engine::GameObject& object = app.CreateObject(name);
    object.GetTransform().SetPosition(position);
    object.AddComponent<engine::CapsuleCollider>();
    auto& body = object.AddComponent<engine::Rigidbody>();
    body.SetConstraints(engine::Rigidbody::FreezeRotation);
    body.SetUseGravity(useGravity);
    return body;
}

}  // namespace enginetest
