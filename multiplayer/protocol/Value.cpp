/*
 * Checks, compares and prints the typed values that travel in events, calls and properties.
 * Printing is recursive: ToString hands a stream to Write, which visits the stored variant with
 * Printer, and Printer calls Write again for each element of an array or property map. The depth
 * of that recursion follows the nesting of the value.
 */
#include "multiplayer/protocol/Value.h"

#include <cmath>
#include <sstream>

namespace mp::protocol {

bool IsUsable(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsUsable(const Quaternion& q) {
    const bool finite = std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    // This is the squared length, so the length must exceed about 0.001; it need not be 1. A
    // quaternion of (0, 0, 0, 0.0005) gives 2.5e-7 and is refused.
    return finite && q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > 1e-6f;
}

Value Value::Byte(uint8_t v) {
    Value value;
    // Assigning to the variant picks its uint8_t alternative exactly. Value(v) would instead
    // promote the byte to int32_t and store an Int.
    value._data = v;
    return value;
}

const Value* Value::At(size_t index) const {
    const ValueArray* array = GetArray();
    if (array == nullptr || index >= array->size()) {
        return nullptr;
    }
    // Points into this value's own storage, so it is good only while the value lives and its array
    // is not changed.
    return &(*array)[index];
}

bool operator==(const Value& a, const Value& b) {
    // The variant compares the held type before the content: int 1 and long 1 are not equal. A
    // float NaN is not equal even to itself.
    return a._data == b._data;
}

std::string_view ValueTypeName(ValueType type) {
    switch (type) {
        case ValueType::Null:
            return "null";
        case ValueType::Int:
            return "int";
        case ValueType::Long:
            return "long";
        case ValueType::Bool:
            return "bool";
        case ValueType::String:
            return "string";
        case ValueType::Float:
            return "float";
        case ValueType::Byte:
            return "byte";
        case ValueType::IntArray:
            return "int array";
        case ValueType::FloatArray:
            return "float array";
        case ValueType::Vector3:
            return "vector3";
        case ValueType::Quaternion:
            return "quaternion";
        case ValueType::Array:
            return "array";
        case ValueType::Properties:
            return "properties";
    }
    return "unknown";
}

namespace {

// For lists of plain numbers; the elements carry no type suffix, so a float array prints as [1,
// 2.5] while a single float prints as 2.5f.
template <class T>
void WriteList(std::ostringstream& out, const std::vector<T>& items) {
    out << '[';
    for (size_t i = 0; i < items.size(); ++i) {
        out << (i ? ", " : "") << items[i];
    }
    out << ']';
}

// Declared ahead because Printer and Write call each other.
void Write(std::ostringstream& out, const Value& value);

// The overload is chosen by the stored type, and the suffixes L, f and b keep numbers of different
// types apart in a log. Floats use the stream's default six significant digits, so the text is for
// reading and not for restoring a value.
struct Printer {
    std::ostringstream& out;
    void operator()(std::monostate) const { out << "null"; }
    void operator()(int32_t v) const { out << v; }
    void operator()(int64_t v) const { out << v << 'L'; }
    void operator()(bool v) const { out << (v ? "true" : "false"); }
    void operator()(const std::string& v) const { out << '"' << v << '"'; }
    void operator()(float v) const { out << v << 'f'; }
    // Without the cast the stream would print a character: 65 would come out as A instead of 65.
    void operator()(uint8_t v) const { out << static_cast<int>(v) << 'b'; }
    void operator()(const std::vector<int32_t>& v) const { WriteList(out, v); }
    void operator()(const std::vector<float>& v) const { WriteList(out, v); }
    void operator()(const Vector3& v) const { out << '(' << v.x << ", " << v.y << ", " << v.z << ')'; }
    void operator()(const Quaternion& v) const {
        out << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
    }
    void operator()(const ValueArray& v) const {
        out << '[';
        for (size_t i = 0; i < v.size(); ++i) {
            out << (i ? ", " : "");
            Write(out, v[i]);
        }
        out << ']';
    }
    void operator()(const Properties& v) const {
        out << '{';
        bool first = true;
        // The map iterates in key order, so equal properties print alike whatever order they were
        // inserted in, e.g. {a: 1, b: 2L}.
        for (const auto& [key, item] : v) {
            out << (first ? "" : ", ") << key << ": ";
            Write(out, item);
            first = false;
        }
        out << '}';
    }
};

void Write(std::ostringstream& out, const Value& value) {
    std::visit(Printer{out}, value.Data());
}

}  // namespace

std::string ToString(const Value& value) {
    std::ostringstream out;
    Write(out, value);
    return out.str();
}

}  // namespace mp::protocol
