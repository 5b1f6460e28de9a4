#pragma once

#include <any>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {

// Home of what the game would otherwise keep in statics: one entry per type, per application.
// Two kinds of entry: a registered pointer (a manager component naming itself the instance) and an
// owned store, created on first use and kept until the application ends.
class ServiceRegistry {
public:
    template <typename T>
    void Set(T* instance) {
        _pointers[typeid(T)] = instance;
    }
    template <typename T>
    T* Get() const {
        const auto it = _pointers.find(typeid(T));
        return it == _pointers.end() ? nullptr : static_cast<T*>(it->second);
    }
    // Forgets the instance only if it is still the registered one.
    template <typename T>
    void Clear(T* instance) {
        const auto it = _pointers.find(typeid(T));
        if (it != _pointers.end() && it->second == instance) {
            _pointers.erase(it);
        }
    }

    template <typename T>
    T& Owned(const std::function<std::unique_ptr<T>()>& create) {
        auto it = _owned.find(typeid(T));
        if (it == _owned.end()) {
            auto made = std::shared_ptr<T>(create());
            it = _owned.emplace(typeid(T), std::move(made)).first;
        }
        return *std::static_pointer_cast<T>(it->second);
    }
    template <typename T>
    T* FindOwned() const {
        const auto it = _owned.find(typeid(T));
        return it == _owned.end() ? nullptr : static_cast<T*>(it->second.get());
    }

private:
    std::unordered_map<std::type_index, void*> _pointers;
    std::unordered_map<std::type_index, std::shared_ptr<void>> _owned;
};

}  // namespace engine
