/*
 * Reads typed elements from an event payload by index. Every getter goes through Element, which
 * returns either the checked element or null with the reason stored, and the getter then hands out
 * a copy or nullopt.
 */
#include "game/net/RoomEvent.h"

namespace game {

const EventContent* PayloadReader::Element(std::size_t index, mp::protocol::ValueType expected) {
    // After one failure every later read fails too and the first reason is kept, so a caller can
    // read all its fields and check once at the end.
    if (Failed()) {
        return nullptr;
    }
    const auto* array = _content.GetArray();
    if (!array) {
        _error = "payload is " + std::string(mp::protocol::ValueTypeName(_content.Type())) + ", not an array";
        return nullptr;
    }
    // With 2 elements, index 2 fails here and the message says element 2 of 2.
    if (index >= array->size()) {
        _error = "Index was outside the bounds of the array: element " + std::to_string(index) + " of " +
                 std::to_string(array->size());
        return nullptr;
    }
    const EventContent& element = (*array)[index];
    // Types must match exactly: an Int is not accepted where a Long or a Float is asked for.
    if (element.Type() != expected) {
        _error = "Specified cast is not valid: element " + std::to_string(index) + " is " +
                 std::string(mp::protocol::ValueTypeName(element.Type())) + ", expected " +
                 std::string(mp::protocol::ValueTypeName(expected));
        return nullptr;
    }
    // Points into the payload, which the reader only refers to, so the payload must outlive the
    // reader.
    return &element;
}

std::optional<int> PayloadReader::Int(std::size_t index) {
    const auto* e = Element(index, mp::protocol::ValueType::Int);
    return e ? std::optional<int>(e->AsInt()) : std::nullopt;
}

std::optional<std::int64_t> PayloadReader::Long(std::size_t index) {
    const auto* e = Element(index, mp::protocol::ValueType::Long);
    return e ? std::optional<std::int64_t>(e->AsLong()) : std::nullopt;
}

std::optional<bool> PayloadReader::Bool(std::size_t index) {
    const auto* e = Element(index, mp::protocol::ValueType::Bool);
    return e ? std::optional<bool>(e->AsBool()) : std::nullopt;
}

std::optional<float> PayloadReader::Float(std::size_t index) {
    const auto* e = Element(index, mp::protocol::ValueType::Float);
    return e ? std::optional<float>(e->AsFloat()) : std::nullopt;
}

std::optional<std::string> PayloadReader::String(std::size_t index) {
    const auto* e = Element(index, mp::protocol::ValueType::String);
    return e ? std::optional<std::string>(e->AsString()) : std::nullopt;
}

std::optional<std::vector<std::int32_t>> PayloadReader::IntArray(std::size_t index) {
    const auto* e = Element(index, mp::protocol::ValueType::IntArray);
    return e ? std::optional<std::vector<std::int32_t>>(e->AsIntArray()) : std::nullopt;
}

std::optional<std::vector<float>> PayloadReader::FloatArray(std::size_t index) {
    const auto* e = Element(index, mp::protocol::ValueType::FloatArray);
    return e ? std::optional<std::vector<float>>(e->AsFloatArray()) : std::nullopt;
}

}  // namespace game
