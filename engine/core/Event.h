#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct EventCore {
    virtual ~EventCore() = default;
    virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

// Disconnects its handler when destroyed; safe when the event is gone first.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::EventCore> core, std::uint64_t id) : _core(std::move(core)), _id(id) {}
    Connection(Connection&& other) noexcept
        : _core(std::move(other._core)), _id(std::exchange(other._id, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            _core = std::move(other._core);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (auto core = _core.lock(); core && _id != 0) {
            core->Remove(_id);
        }
        _core.reset();
        _id = 0;
    }
    bool Connected() const { return _id != 0 && !_core.expired(); }

private:
    std::weak_ptr<detail::EventCore> _core;
    std::uint64_t _id = 0;
};

// A multicast callback. Handlers run in the order they were added; a handler added while the event
// fires waits for the next firing, and one removed while it fires is not called any more.
// The same owner may subscribe several times; RemoveOne undoes one subscription, during a firing
// preferably one that has already run, so an owner subscribed n times that unsubscribes once per
// call is called n times and ends unsubscribed.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Connection Subscribe(Handler handler) {
        const auto id = _state->Add(std::move(handler), nullptr);
        return Connection(_state, id);
    }
    void Add(const void* owner, Handler handler) { _state->Add(std::move(handler), owner); }
    void RemoveOne(const void* owner) { _state->RemoveOne(owner); }
    void RemoveAll(const void* owner) { _state->RemoveAll(owner); }
    void Clear() { _state->RemoveAll(nullptr, true); }

    std::size_t Count() const { return _state->Count(); }

    void Invoke(Args... args) {
        auto keepAlive = _state;
        keepAlive->Fire(args...);
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        std::uint64_t id;
        const void* owner;
        Handler handler;
    };
    struct State final : detail::EventCore {
        std::vector<Entry> entries;
        std::uint64_t nextId = 1;
        int firing = 0;
        std::size_t reached = 0;  // the entry now running in the innermost firing

        std::uint64_t Add(Handler h, const void* owner) {
            entries.push_back({nextId, owner, std::move(h)});
            return nextId++;
        }
        void Remove(std::uint64_t id) override {
            for (auto& e : entries) {
                if (e.id == id) {
                    e.handler = nullptr;
                }
            }
            Compact();
        }
        void RemoveOne(const void* owner) {
            if (firing == 0 || !RemoveLastBefore(owner, reached + 1)) {
                RemoveLastBefore(owner, entries.size());
            }
            Compact();
        }
        bool RemoveLastBefore(const void* owner, std::size_t end) {
            for (std::size_t i = std::min(end, entries.size()); i-- > 0;) {
                if (entries[i].owner == owner && entries[i].handler) {
                    entries[i].handler = nullptr;
                    return true;
                }
            }
            return false;
        }
        void RemoveAll(const void* owner, bool any = false) {
            for (auto& e : entries) {
                if (any || e.owner == owner) {
                    e.handler = nullptr;
                }
            }
            Compact();
        }
        std::size_t Count() const {
            std::size_t n = 0;
            for (const auto& e : entries) {
                n += e.handler ? 1 : 0;
            }
            return n;
        }
        void Fire(Args... args) {
            ++firing;
            const std::size_t outer = reached;
            const std::size_t end = entries.size();
            for (std::size_t i = 0; i < end && i < entries.size(); ++i) {
                if (entries[i].handler) {
                    reached = i;
                    auto handler = entries[i].handler;  // the entry may be removed while it runs
                    handler(args...);
                }
            }
            reached = outer;
            --firing;
            Compact();
        }
        void Compact() {
            if (firing == 0) {
                std::erase_if(entries, [](const Entry& e) { return !e.handler; });
            }
        }
    };
    std::shared_ptr<State> _state;
};

}  // namespace engine
