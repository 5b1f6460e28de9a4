/*
 * Turns typed C++ arguments into the value list of a remote call, and such a list back into a
 * handler call. MakeRpcArgs writes each argument through the RpcArg of its type. CallWithArgs
 * reads them back through the same traits and calls the handler only if every one could be read. A
 * type without an RpcArg specialization does not compile.
 */
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "multiplayer/protocol/Value.h"

namespace game {

// Arguments of a remote call on a networked view, in the order the receiving handler declares them.
using RpcArgs = mp::protocol::ValueArray;

enum class RpcTarget { All, Others };

// How each argument type travels. A received value of another type fails the whole call.
template <class T>
struct RpcArg;

template <>
struct RpcArg<int> {
    static mp::protocol::Value Write(int v) { return mp::protocol::Value(static_cast<std::int32_t>(v)); }
    static std::optional<int> Read(const mp::protocol::Value& v) { return v.GetInt(); }
};
template <>
struct RpcArg<float> {
    static mp::protocol::Value Write(float v) { return mp::protocol::Value(v); }
    static std::optional<float> Read(const mp::protocol::Value& v) { return v.GetFloat(); }
};
template <>
struct RpcArg<bool> {
    static mp::protocol::Value Write(bool v) { return mp::protocol::Value(v); }
    static std::optional<bool> Read(const mp::protocol::Value& v) { return v.GetBool(); }
};
template <>
struct RpcArg<std::string> {
    static mp::protocol::Value Write(const std::string& v) { return mp::protocol::Value(v); }
    static std::optional<std::string> Read(const mp::protocol::Value& v) {
        const std::string* s = v.GetString();
        return s ? std::optional<std::string>(*s) : std::nullopt;
    }
};
template <>
struct RpcArg<glm::vec3> {
    static mp::protocol::Value Write(const glm::vec3& v) { return mp::protocol::Vector3{v.x, v.y, v.z}; }
    static std::optional<glm::vec3> Read(const mp::protocol::Value& v) {
        const auto p = v.GetVector3();
        // A vector that IsUsable turns down counts as missing, so the whole call is refused.
        return p && mp::protocol::IsUsable(*p) ? std::optional<glm::vec3>(glm::vec3(p->x, p->y, p->z))
                                               : std::nullopt;
    }
};
template <>
struct RpcArg<glm::quat> {
    static mp::protocol::Value Write(const glm::quat& q) {
        return mp::protocol::Quaternion{q.x, q.y, q.z, q.w};
    }
    static std::optional<glm::quat> Read(const mp::protocol::Value& v) {
        const auto q = v.GetQuaternion();
        // The travelling form is filled x, y, z, w, but glm's constructor takes w first; keeping
        // the order of Write here would give a wrong rotation.
        return q && mp::protocol::IsUsable(*q) ? std::optional<glm::quat>(glm::quat(q->w, q->x, q->y, q->z))
                                               : std::nullopt;
    }
};

// MakeRpcArgs(3, glm::vec3(1, 0, 2)) builds the argument list of a call.
template <class... Args>
RpcArgs MakeRpcArgs(const Args&... args) {
    // A string literal decays to a character pointer, which has no RpcArg here, so text must be
    // passed as std::string.
    return RpcArgs{RpcArg<std::decay_t<Args>>::Write(args)...};
}

namespace detail {
template <class... Args, class F, std::size_t... I>
bool CallWithArgs(F& handler, const RpcArgs& args, int senderActor, std::index_sequence<I...>) {
    // All arguments are read before the handler is called. For int and float, [3, 0.5] leads to a
    // call, while [3, true] stops at the check below.
    std::tuple<std::optional<Args>...> read{RpcArg<Args>::Read(args[I])...};
    // With no arguments the fold is true, so a handler taking only the sender is called.
    if (!(std::get<I>(read).has_value() && ...)) {
        return false;
    }
    handler(senderActor, std::move(*std::get<I>(read))...);
    return true;
}
}  // namespace detail

// Calls handler(senderActor, Args...) when args hold exactly those types; false and no call otherwise.
template <class... Args, class F>
bool CallWithArgs(F& handler, const RpcArgs& args, int senderActor) {
    // The reads index args directly, so the count has to match first; surplus arguments are
    // refused too.
    if (args.size() != sizeof...(Args)) {
        return false;
    }
    return detail::CallWithArgs<Args...>(handler, args, senderActor, std::index_sequence_for<Args...>{});
}

}  // namespace game
