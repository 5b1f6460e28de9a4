#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/SpriteTextures.h"

namespace frontend {
namespace {

// A sprite sheet is content, but a name that climbs out of the sprites folder must not reach the disk.
TEST(SpriteTextures, SpriteFilesStayInsideTheSpritesFolder) {
    struct Case {
        std::string image;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"coin.png", true},          {"emoji/smile.png", true},
        {"emoji/../coin.png", true}, {"", false},
        {"../secret.png", false},    {"emoji/../../secret.png", false},
        {"/etc/passwd", false},      {"..", false},
    };
    const std::filesystem::path folder = "/content/sprites";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const auto file = SpriteFile(folder, c.image);
        EXPECT_EQ(file.has_value(), c.accepted);
        if (file) {
            EXPECT_EQ(file->lexically_normal().string().rfind("/content/sprites/", 0), 0u);
        }
    }
}

}  // namespace
}  // namespace frontend
