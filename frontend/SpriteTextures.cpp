/*
 * Turns picture files and pictures made at run time into GL textures, uploading each on first use
 * and serving it from a map afterwards. Files are keyed by their joined path, run-time pictures by
 * address, with a weak pointer that tells whether the entry still belongs to a living picture.
 * Both ways end in Upload. The pointers handed out lead into map nodes, which stay put while other
 * entries come and go.
 */
#include "frontend/SpriteTextures.h"

#include <stb/stb_image.h>

#include "frontend/Gl.h"

namespace frontend {

// Works on the text of the name alone and does not ask the disk: "a/../b.png" becomes "b.png" and
// passes, while "../b.png" keeps its ".." and is refused.
std::optional<std::filesystem::path> SpriteFile(const std::filesystem::path& folder,
                                                const std::string& image) {
    const std::filesystem::path relative = std::filesystem::path(image).lexically_normal();
    if (image.empty() || relative.is_absolute() || relative.has_root_name() || relative.empty()) {
        return std::nullopt;
    }
    for (const auto& part : relative) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    return folder / relative;
}

SpriteTextures::~SpriteTextures() {
    // A failed load is kept as an empty optional, which has no texture to delete.
    for (const auto& [path, texture] : _textures) {
        if (texture) {
            glDeleteTextures(1, &texture->id);
        }
    }
    for (const auto& [key, entry] : _pictures) {
        glDeleteTextures(1, &entry.texture.id);
    }
}

const SpriteTextures::Texture* SpriteTextures::Find(const std::filesystem::path& folder,
                                                    const std::string& image) {
    const auto path = SpriteFile(folder, image);
    if (!path) {
        return nullptr;
    }
    auto it = _textures.find(*path);
    if (it == _textures.end()) {
        it = _textures.emplace(*path, Load(*path)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// The caller owns the returned id. No texture is left bound afterwards.
SpriteTextures::Texture SpriteTextures::Upload(int width, int height, const unsigned char* rgba) {
    Texture texture;
    texture.size = {width, height};
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    // GL's default minifying filter expects mipmaps; only level 0 is given here, so without this
    // line the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

const SpriteTextures::Texture* SpriteTextures::Find(const std::shared_ptr<const engine::Picture>& picture) {
    // The upload reads width * height * 4 bytes, so the buffer must hold just that many: 16 for a
    // 2x2 picture.
    if (!picture || picture->width <= 0 || picture->height <= 0 || picture->width > MaxSide ||
        picture->height > MaxSide ||
        picture->rgba.size() != static_cast<std::size_t>(picture->width) * picture->height * 4) {
        return nullptr;
    }
    auto it = _pictures.find(picture.get());
    // A new picture may be given the address of one that is gone, so a matching key alone does not
    // prove that the texture shows this picture.
    if (it != _pictures.end() && it->second.picture.lock() == picture) {
        return &it->second.texture;
    }
    // Must come before the assignment below: a stale entry under the same address would otherwise
    // be overwritten and its texture id lost.
    ForgetGonePictures();
    const Texture texture = Upload(picture->width, picture->height, picture->rgba.data());
    return &(_pictures[picture.get()] = PictureTexture{picture, texture}).texture;
}

void SpriteTextures::ForgetGonePictures() {
    for (auto it = _pictures.begin(); it != _pictures.end();) {
        if (it->second.picture.expired()) {
            glDeleteTextures(1, &it->second.texture.id);
            it = _pictures.erase(it);
        } else {
            ++it;
        }
    }
}

std::optional<SpriteTextures::Texture> SpriteTextures::Load(const std::filesystem::path& path) const {
    int width = 0;
    int height = 0;
    int channels = 0;
    // Reads only the file's header, so a picture that is too large is turned away before its
    // pixels are decoded.
    if (stbi_info(path.c_str(), &width, &height, &channels) == 0 || width <= 0 || height <= 0 ||
        width > MaxSide || height > MaxSide) {
        return std::nullopt;
    }
    // The 4 asks for RGBA whatever the file holds, which is the layout Upload expects.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return std::nullopt;
    }
    Texture texture = Upload(width, height, pixels);
    stbi_image_free(pixels);
    return texture;
}

}  // namespace frontend
