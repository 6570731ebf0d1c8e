// One copy of the game per data directory: an exclusive lock on a file in it, held while the
// game runs, so a second copy can never write over the first one's profile.
#pragma once

#include <string>

namespace bs::app {

class DataDirLock {
public:
    enum class Result {
        Locked,         // this process holds the directory
        HeldByAnother,  // another process holds it; `holder` says which, when it can
        Unavailable,    // no lock file can be opened (a read-only folder): nothing was locked
    };

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock on "<dir>/brightstake.lock" without waiting. The system drops it when the
    // process ends in any way, so a killed game never leaves its directory locked.
    Result acquire(const std::string& dir);
    void release();

    // The process id the holder wrote into the lock file, or empty.
    const std::string& holder() const { return holder_; }
    // Why the lock could not be taken (Unavailable).
    const std::string& error() const { return error_; }

    static constexpr const char* kFileName = "brightstake.lock";

private:
    int fd_ = -1;
    std::string holder_;
    std::string error_;
};

}  // namespace bs::app
