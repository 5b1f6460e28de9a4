#pragma once

namespace engine {
class Application;
class GameObject;
}  // namespace engine

namespace game {

bool IsClientConnected(engine::Application& app);

// True when the client is not connected; otherwise only for an object whose networked view is
// owned here. This is the rule of every owner-only operation of an avatar.
bool IsLocallyOwned(engine::GameObject& object);

}  // namespace game
