#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "engine/core/Event.h"

namespace engine {

using ListenerId = std::uint64_t;

// The listeners of a widget event (a click, a new value). Listeners are added either anonymously,
// removed again by the id they got, or under an owner, removed all at once with that owner.
// Firing follows engine::Event: a listener added while firing waits for the next time. When the
// widget is destroyed by one of its listeners, the listeners after it no longer run.
template <typename... Args>
class UiAction {
public:
    using Handler = std::function<void(Args...)>;

    UiAction() = default;
    UiAction(const UiAction&) = delete;
    UiAction& operator=(const UiAction&) = delete;
    ~UiAction() { _event.Clear(); }

    ListenerId AddListener(Handler handler) {
        const ListenerId id = ++_lastId;
        _anonymous.emplace(id, _event.Subscribe(std::move(handler)));
        return id;
    }
    void AddListener(const void* owner, Handler handler) { _event.Add(owner, std::move(handler)); }
    void RemoveListener(ListenerId id) { _anonymous.erase(id); }
    void RemoveListeners(const void* owner) { _event.RemoveAll(owner); }
    void RemoveAllListeners() {
        _anonymous.clear();
        _event.Clear();
    }
    std::size_t ListenerCount() const { return _event.Count(); }

    void Invoke(Args... args) { _event.Invoke(args...); }

private:
    Event<Args...> _event;
    std::map<ListenerId, Connection> _anonymous;  // destroyed first, while the event still exists
    ListenerId _lastId = 0;
};

}  // namespace engine
