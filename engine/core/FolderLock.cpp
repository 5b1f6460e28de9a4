#include "engine/core/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

FolderLock::FolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / FileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    _fd = fd;
}

FolderLock::~FolderLock() {
    if (_fd >= 0) {
        ::close(_fd);  // closing the only descriptor of the file drops the lock
    }
}

}  // namespace engine
