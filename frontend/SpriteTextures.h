#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/ui/Picture.h"

namespace frontend {

// Pictures of the content's sprites as GL textures, loaded on first use and kept. Needs a current GL
// context for its whole life.
class SpriteTextures {
public:
    struct Texture {
        unsigned id = 0;
        glm::ivec2 size{0};
    };

    SpriteTextures() = default;
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;
    ~SpriteTextures();

    // The picture file `image` below `folder`; nothing when the name leaves the folder, the file is
    // missing or not a picture, or it is larger than MaxSide. A failure is remembered, not retried.
    const Texture* Find(const std::filesystem::path& folder, const std::string& image);

    // A picture made at run time, uploaded on first use; its texture goes when the picture does.
    const Texture* Find(const std::shared_ptr<const engine::Picture>& picture);

    static constexpr int MaxSide = 4096;

private:
    struct PictureTexture {
        std::weak_ptr<const engine::Picture> picture;
        Texture texture;
    };
    std::optional<Texture> Load(const std::filesystem::path& path) const;
    static Texture Upload(int width, int height, const unsigned char* rgba);
    void ForgetGonePictures();

    std::map<const engine::Picture*, PictureTexture> _pictures;

    std::map<std::filesystem::path, std::optional<Texture>> _textures;
};

// The file a sprite names, when the name stays inside the folder (no absolute path, no "..").
std::optional<std::filesystem::path> SpriteFile(const std::filesystem::path& folder,
                                                const std::string& image);

}  // namespace frontend
