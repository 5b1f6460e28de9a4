/*
 * Reads whole files, replaces them through a temporary file and moves unusable ones out of the
 * way. Failures come back as an empty optional or false, and nothing is logged here, so reporting
 * is up to the caller. In a write the order carries the guarantee: content is written and synced,
 * the descriptor closed, the name switched, and last the folder synced.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace engine {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream content;
    // An empty file inserts no characters, which sets the fail state of content and not of in, so
    // it is returned as an empty string.
    content << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return std::move(content).str();
}

std::optional<std::string> ReadStoreFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Exactly 4194304 bytes still pass; one more is refused before anything is read.
    if (error || size > MaxStoreFileBytes) {
        return std::nullopt;
    }
    auto text = ReadWholeFile(path);
    if (text && text->size() > MaxStoreFileBytes) {
        return std::nullopt;  // it grew while it was read
    }
    return text;
}

namespace {

// Makes a rename in the folder durable: until the folder itself is synced a crash may undo it.
void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which open would reject; "." stands for the same
    // folder.
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    std::string temp = path.string() + ".tmp-XXXXXX";
    // mkostemp fills in the X's inside temp itself, so the later unlink and rename use the real
    // name.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::fchmod(fd, 0644);
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        // A write may take only part: of 100 bytes with 60 written, the next round offers the last
        // 40.
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // Flushed before the rename, or a crash could leave the new name on empty content.
    const bool synced = ::fsync(fd) == 0;
    // close comes first in the condition so that the descriptor is released whatever the sync
    // returned; the rename runs only if both succeeded.
    if (::close(fd) != 0 || !synced || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path) {
    std::error_code error;
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::filesystem::path aside = path;
        // Tries .broken, then .broken-2 up to .broken-999, and takes the first name not in use.
        aside += attempt == 1 ? ".broken" : ".broken-" + std::to_string(attempt);
        if (!std::filesystem::exists(aside, error)) {
            std::filesystem::rename(path, aside, error);
            if (error) {
                return std::nullopt;
            }
            return aside;
        }
    }
    return std::nullopt;
}

}  // namespace engine
