#pragma once

#include <algorithm>
#include <functional>
#include <glm/glm.hpp>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One authored property of a component: its key, and how its value is read into the component.
// Components declare their properties once, as a table, in Configure:
//   ReadProperties(p, {{"speed", _speed}, {"size", _size, ReadVec3}, {"radius", _radius, NonNegative}});
class Property {
public:
    template <typename T>
    Property(std::string_view key, T& field)
        : _key(key), _read([&field](const nlohmann::json& value) { field = value.get<T>(); }) {}

    // reader(value) returns the field's new value, or throws when the value does not fit.
    template <typename T, typename Reader>
    Property(std::string_view key, T& field, Reader reader)
        : _key(key), _read([&field, reader](const nlohmann::json& value) { field = reader(value); }) {}

    // For a property that is applied through a call rather than stored as read.
    static Property Applied(std::string_view key, std::function<void(const nlohmann::json&)> apply);

    const std::string& Key() const { return _key; }
    void Read(const nlohmann::json& value) const { _read(value); }

private:
    Property(std::string_view key, std::function<void(const nlohmann::json&)> read, int /*applied*/)
        : _key(key), _read(std::move(read)) {}

    std::string _key;
    std::function<void(const nlohmann::json&)> _read;
};

struct RefusedProperty {
    std::string key;
    std::string reason;
};

// Thrown from Configure once every acceptable property is read: the builder names each refused
// key with its value and builds the component without them, so each keeps its default.
class RefusedProperties : public std::runtime_error {
public:
    explicit RefusedProperties(std::vector<RefusedProperty> refused);
    const std::vector<RefusedProperty>& Refused() const { return _refused; }

private:
    std::vector<RefusedProperty> _refused;
};

// Reads every declared property present in properties; throws RefusedProperties naming those whose
// value does not fit, after the others have been read.
void ReadProperties(const nlohmann::json& properties, std::initializer_list<Property> declared);

// For values that are fine alone but do not fit together (a maximum below its minimum): all of them
// are refused, so the defaults, which fit, are kept together.
[[noreturn]] void RefuseTogether(std::initializer_list<std::string_view> keys, const std::string& reason);

glm::vec3 ReadVec3(const nlohmann::json& value);  // [x, y, z]
float Positive(const nlohmann::json& value);
float NonNegative(const nlohmann::json& value);

// Refuses a number below lowest: {"limit", _limit, AtLeast(1)}.
template <typename T>
auto AtLeast(T lowest) {
    return [lowest](const nlohmann::json& value) {
        const T number = value.get<T>();
        if (!(number >= lowest)) {
            throw std::invalid_argument("must be at least " + nlohmann::json(lowest).dump());
        }
        return number;
    };
}

// For numbers whose range is a safety net rather than a rule: one outside is moved to the nearest bound.
template <typename T>
auto Clamped(T low, T high) {
    return [low, high](const nlohmann::json& value) { return std::clamp(value.get<T>(), low, high); };
}
template <typename T>
auto RaisedTo(T lowest) {
    return [lowest](const nlohmann::json& value) { return std::max(value.get<T>(), lowest); };
}

}  // namespace engine
