/*
 * Reads declared properties out of JSON into a component and gathers the failures, so that one bad
 * value doesn't stop the rest. Readers such as Positive signal a misfit by throwing;
 * ReadProperties turns each message into the reason for that key and throws them together at the
 * end.
 */
#include "engine/scene/Property.h"

namespace engine {

namespace {
std::string Describe(const std::vector<RefusedProperty>& refused) {
    std::string text = "refused properties:";
    for (const auto& r : refused) {
        text += " \"" + r.key + "\" (" + r.reason + ")";
    }
    return text;
}
}  // namespace

Property Property::Applied(std::string_view key, std::function<void(const nlohmann::json&)> apply) {
    // The unused int selects the private constructor, apart from the public ones that take a field
    // reference.
    return Property(key, std::move(apply), 0);
}

// The base is initialized first, so Describe reads the list before it is moved.
RefusedProperties::RefusedProperties(std::vector<RefusedProperty> refused)
    : std::runtime_error(Describe(refused)), _refused(std::move(refused)) {}

void ReadProperties(const nlohmann::json& properties, std::initializer_list<Property> declared) {
    std::vector<RefusedProperty> refused;
    for (const auto& property : declared) {
        const auto found = properties.find(property.Key());
        if (found == properties.end()) {
            // An absent key leaves the field at its default.
            continue;
        }
        try {
            property.Read(*found);
        } catch (const std::exception& e) {
            refused.push_back({property.Key(), e.what()});
        }
    }
    if (!refused.empty()) {
        throw RefusedProperties(std::move(refused));
    }
}

void RefuseTogether(std::initializer_list<std::string_view> keys, const std::string& reason) {
    std::vector<RefusedProperty> refused;
    for (const auto key : keys) {
        refused.push_back({std::string(key), reason});
    }
    throw RefusedProperties(std::move(refused));
}

glm::vec3 ReadVec3(const nlohmann::json& value) {
    // A missing element or a non-number throws; elements after the third are ignored.
    return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>()};
}

float Positive(const nlohmann::json& value) {
    const float number = value.get<float>();
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(number > 0)) {
        throw std::invalid_argument("must be above 0");
    }
    return number;
}

float NonNegative(const nlohmann::json& value) {
    const float number = value.get<float>();
    if (!(number >= 0)) {
        throw std::invalid_argument("must not be negative");
    }
    return number;
}

}  // namespace engine
