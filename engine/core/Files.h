#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Reads a whole file as bytes; nothing when it is missing or unreadable.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Writes to a temporary file beside the target and renames it into place, so a reader sees either
// the old content or the new, never half of it. False when any step fails; the target is untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Renames a file that could not be used to "<name>.broken" (or ".broken-2", ...) and returns the new
// path, so the player's data is kept for inspection while the store starts over.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path);

}  // namespace engine
