#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace engine {

// Component types that templates and scene files may name, registered per application by the
// layers that define them (the engine's own, then the game's).
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <typename T>
    void Register(const std::string& typeName) {
        _factories[typeName] = [] { return std::make_unique<T>(); };
    }
    void Register(const std::string& typeName, Factory factory) { _factories[typeName] = std::move(factory); }

    std::unique_ptr<Component> Create(const std::string& typeName) const {
        const auto it = _factories.find(typeName);
        return it == _factories.end() ? nullptr : it->second();
    }
    bool Has(const std::string& typeName) const { return _factories.contains(typeName); }

private:
    std::map<std::string, Factory> _factories;
};

}  // namespace engine
