// The data directory's lock file: flock, with the holder's process id written inside.
#include "app/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bs::app {

DataDirLock::~DataDirLock() { release(); }

void DataDirLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

DataDirLock::Result DataDirLock::acquire(const std::string& dir) {
    release();
    holder_.clear();
    error_.clear();
    const std::string path = dir + "/" + kFileName;
    bool writable = true;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A lock file made earlier can still be locked through a read-only descriptor.
        writable = false;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        error_ = path + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) holder_ += text[i];
        ::close(fd);
        if (error == EWOULDBLOCK) return Result::HeldByAnother;
        error_ = path + ": " + std::strerror(error);
        return Result::Unavailable;
    }
    if (writable) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
            // The lock holds without the note; only the second copy's message is shorter.
        }
    }
    fd_ = fd;
    return Result::Locked;
}

}  // namespace bs::app
