#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Position, rotation and scale of a scene object, relative to its parent. The world pose is cached: a
// local change or a new parent marks this transform and its subtree stale, and the next world read
// rebuilds what is stale along the parent chain, composed exactly as an uncached read would be.
class Transform {
public:
    explicit Transform(GameObject& owner) : _owner(owner) {}

    GameObject& Owner() const { return _owner; }
    Transform* Parent() const { return _parent; }
    const std::vector<Transform*>& Children() const { return _children; }

    // Keeps the world pose when worldPositionStays, as moving an object in an editor would.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    const glm::vec3& LocalPosition() const { return _localPosition; }
    const glm::quat& LocalRotation() const { return _localRotation; }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const glm::vec3& p) {
        _localPosition = p;
        MarkWorldStale();
    }
    void SetLocalRotation(const glm::quat& r) {
        _localRotation = glm::normalize(r);
        MarkWorldStale();
    }
    void SetLocalScale(const glm::vec3& s) {
        _localScale = s;
        MarkWorldStale();
    }

    glm::vec3 Position() const { return glm::vec3(WorldMatrix()[3]); }
    glm::quat Rotation() const { return WorldPose().rotation; }
    void SetPosition(const glm::vec3& worldPosition);
    void SetRotation(const glm::quat& worldRotation);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
        SetPosition(p);
        SetRotation(r);
    }

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 EulerAngles() const;  // degrees
    void SetEulerAngles(const glm::vec3& degrees);

    glm::mat4 LocalToWorld() const { return WorldMatrix(); }
    glm::vec3 TransformPoint(const glm::vec3& local) const {
        return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
    }
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    // Last among its parent's children, as layout groups and drawing order count them.
    void SetAsLastSibling();

    // A child by name, or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;

private:
    friend class GameObject;
    void DetachChild(Transform* child);

    struct CachedPose {
        glm::mat4 localToWorld{1.0f};
        glm::mat4 worldToLocal{1.0f};  // valid only while inverseStale is false
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool stale = true;  // a stale transform's whole subtree is stale too
        bool inverseStale = true;
    };
    void MarkWorldStale();
    const CachedPose& WorldPose() const {
        if (_world.stale) {
            RebuildWorldPose();
        }
        return _world;
    }
    const glm::mat4& WorldMatrix() const { return WorldPose().localToWorld; }
    void RebuildWorldPose() const;

    GameObject& _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    mutable CachedPose _world;
};

glm::quat EulerDegrees(float x, float y, float z);

}  // namespace engine
