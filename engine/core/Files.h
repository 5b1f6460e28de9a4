#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Reads a whole file as bytes; nothing when it is missing or unreadable.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// The largest file a store of the player's data reads: far above what the game writes, so a larger one
// is no store of ours, and reading it whole would cost the start its memory and time.
constexpr std::uintmax_t MaxStoreFileBytes = 4u * 1024u * 1024u;

// A store's file read whole; nothing when it is missing, unreadable or larger than MaxStoreFileBytes.
std::optional<std::string> ReadStoreFile(const std::filesystem::path& path);

// Writes to a temporary file beside the target, named uniquely so that two processes never share
// one, renames it into place and syncs the folder, so a reader sees either the old content or the new,
// never half of it, also after a crash. False when any step fails; the target is untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Renames a file that could not be used to "<name>.broken" (or ".broken-2", ...) and returns the new
// path, so the player's data is kept for inspection while the store starts over.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path);

}  // namespace engine
