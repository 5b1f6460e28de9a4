#pragma once

#include <filesystem>

namespace engine {

// An exclusive lock on a folder for the life of the object, so that a second process given the same
// folder can tell and stay out. The system drops the lock with the process, also when it is killed.
class FolderLock {
public:
    static constexpr const char* FileName = ".lock";

    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool Held() const { return _fd >= 0; }

private:
    int _fd = -1;
};

}  // namespace engine
