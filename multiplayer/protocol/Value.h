#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mp::protocol {

struct Vector3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

// A position or rotation from a peer is usable when every part is finite and a rotation is not the zero
// quaternion; anything else would put an object nowhere, for every later joiner too.
bool IsUsable(const Vector3& v);
bool IsUsable(const Quaternion& q);

// Order is the wire tag of each type; append only.
enum class ValueType : uint8_t {
    Null,
    Int,
    Long,
    Bool,
    String,
    Float,
    Byte,
    IntArray,
    FloatArray,
    Vector3,
    Quaternion,
    Array,
    Properties,
};

class Value;
using ValueArray = std::vector<Value>;
using Properties = std::map<std::string, Value, std::less<>>;

// A typed value of a room event, a remote call or a property. The type is kept through the wire:
// an int never reads back as a long.
class Value {
public:
    using Storage =
        std::variant<std::monostate, int32_t, int64_t, bool, std::string, float, uint8_t,
                     std::vector<int32_t>, std::vector<float>, Vector3, Quaternion, ValueArray, Properties>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int32_t v) : _data(v) {}
    Value(int64_t v) : _data(v) {}
    Value(bool v) : _data(v) {}
    Value(float v) : _data(v) {}
    Value(std::string v) : _data(std::move(v)) {}
    Value(std::string_view v) : _data(std::string(v)) {}
    Value(const char* v) : _data(std::string(v)) {}
    Value(std::vector<int32_t> v) : _data(std::move(v)) {}
    Value(std::vector<float> v) : _data(std::move(v)) {}
    Value(Vector3 v) : _data(v) {}
    Value(Quaternion v) : _data(v) {}
    Value(ValueArray v) : _data(std::move(v)) {}
    Value(Properties v) : _data(std::move(v)) {}
    // No implicit constructor from uint8_t: a char or small int would silently become a byte.
    static Value Byte(uint8_t v);

    ValueType Type() const { return static_cast<ValueType>(_data.index()); }
    const Storage& Data() const { return _data; }

    bool IsNull() const { return Type() == ValueType::Null; }
    bool IsInt() const { return Type() == ValueType::Int; }
    bool IsLong() const { return Type() == ValueType::Long; }
    bool IsBool() const { return Type() == ValueType::Bool; }
    bool IsString() const { return Type() == ValueType::String; }
    bool IsFloat() const { return Type() == ValueType::Float; }
    bool IsByte() const { return Type() == ValueType::Byte; }
    bool IsIntArray() const { return Type() == ValueType::IntArray; }
    bool IsFloatArray() const { return Type() == ValueType::FloatArray; }
    bool IsVector3() const { return Type() == ValueType::Vector3; }
    bool IsQuaternion() const { return Type() == ValueType::Quaternion; }
    bool IsArray() const { return Type() == ValueType::Array; }
    bool IsProperties() const { return Type() == ValueType::Properties; }

    // As...: the caller has checked the type; a wrong type is a programming error.
    int32_t AsInt() const { return std::get<int32_t>(_data); }
    int64_t AsLong() const { return std::get<int64_t>(_data); }
    bool AsBool() const { return std::get<bool>(_data); }
    float AsFloat() const { return std::get<float>(_data); }
    uint8_t AsByte() const { return std::get<uint8_t>(_data); }
    const std::string& AsString() const { return std::get<std::string>(_data); }
    const std::vector<int32_t>& AsIntArray() const { return std::get<std::vector<int32_t>>(_data); }
    const std::vector<float>& AsFloatArray() const { return std::get<std::vector<float>>(_data); }
    Vector3 AsVector3() const { return std::get<Vector3>(_data); }
    Quaternion AsQuaternion() const { return std::get<Quaternion>(_data); }
    const ValueArray& AsArray() const { return std::get<ValueArray>(_data); }
    const Properties& AsProperties() const { return std::get<Properties>(_data); }

    // Get...: empty (or null) when the value holds another type; for reading untrusted payloads.
    std::optional<int32_t> GetInt() const { return GetScalar<int32_t>(); }
    std::optional<int64_t> GetLong() const { return GetScalar<int64_t>(); }
    std::optional<bool> GetBool() const { return GetScalar<bool>(); }
    std::optional<float> GetFloat() const { return GetScalar<float>(); }
    std::optional<uint8_t> GetByte() const { return GetScalar<uint8_t>(); }
    std::optional<Vector3> GetVector3() const { return GetScalar<Vector3>(); }
    std::optional<Quaternion> GetQuaternion() const { return GetScalar<Quaternion>(); }
    const std::string* GetString() const { return std::get_if<std::string>(&_data); }
    const std::vector<int32_t>* GetIntArray() const { return std::get_if<std::vector<int32_t>>(&_data); }
    const std::vector<float>* GetFloatArray() const { return std::get_if<std::vector<float>>(&_data); }
    const ValueArray* GetArray() const { return std::get_if<ValueArray>(&_data); }
    const Properties* GetProperties() const { return std::get_if<Properties>(&_data); }

    // Element of an array value by position; empty when this is not an array or the index is past its end.
    const Value* At(size_t index) const;

    friend bool operator==(const Value& a, const Value& b);

private:
    template <class T>
    std::optional<T> GetScalar() const {
        if (const T* v = std::get_if<T>(&_data)) {
            return *v;
        }
        return std::nullopt;
    }

    Storage _data;
};

std::string_view ValueTypeName(ValueType type);

// Short readable form for logs, e.g. [1, "a", true].
std::string ToString(const Value& value);

}  // namespace mp::protocol
