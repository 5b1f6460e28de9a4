#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

namespace detail {
template <typename T>
std::string ToText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}
std::string FormatIndexed(std::string_view pattern, const std::vector<std::string>& args);
}  // namespace detail

// Fills "{0}", "{1}"... placeholders, the form every fixed message of the game is written in.
// A placeholder without an argument stays as it is.
template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return detail::FormatIndexed(pattern, {detail::ToText(args)...});
}

}  // namespace engine
