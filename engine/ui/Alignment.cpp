/*
 * Turns the nine alignments into layout factors and reads them from JSON by name.
 */
#include "engine/ui/Alignment.h"

#include "engine/ui/UiProperties.h"

namespace engine {

glm::vec2 AlignmentFactor(Alignment alignment) {
    // Relies on the enum being declared row by row, three to a row. MiddleRight is 5: column 5 % 3
    // = 2 gives 1.0 and row 5 / 3 = 1 gives 0.5. Reordering the enum would break this.
    const int index = static_cast<int>(alignment);
    return {static_cast<float>(index % 3) * 0.5f, static_cast<float>(index / 3) * 0.5f};
}

Alignment ReadAlignment(const nlohmann::json& value) {
    return ReadEnum<Alignment>(value, {{"UpperLeft", Alignment::UpperLeft},
                                       {"UpperCenter", Alignment::UpperCenter},
                                       {"UpperRight", Alignment::UpperRight},
                                       {"MiddleLeft", Alignment::MiddleLeft},
                                       {"MiddleCenter", Alignment::MiddleCenter},
                                       {"MiddleRight", Alignment::MiddleRight},
                                       {"LowerLeft", Alignment::LowerLeft},
                                       {"LowerCenter", Alignment::LowerCenter},
                                       {"LowerRight", Alignment::LowerRight}});
}

}  // namespace engine
