#pragma once

#include <cstdint>
#include <limits>

// Shape checks for JSON read from files and resources, so a reader can reject a whole document
// before taking anything from it. They work on nlohmann::json and nlohmann::ordered_json alike.
namespace game::json_fields {

template <typename Json>
bool IsInt32(const Json& value) {
    if (value.is_number_unsigned()) {
        return value.template get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<int>::max()};
    }
    if (!value.is_number_integer()) {
        return false;
    }
    const auto v = value.template get<std::int64_t>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

template <typename Json>
bool HasInt(const Json& object, const char* key) {
    return object.is_object() && object.contains(key) && IsInt32(object[key]);
}

template <typename Json>
bool HasString(const Json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_string();
}

template <typename Json>
bool HasBool(const Json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_boolean();
}

template <typename Json>
bool HasNumber(const Json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_number();
}

template <typename Json>
bool HasArray(const Json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_array();
}

}  // namespace game::json_fields
