// A small file system of its own for tests of real storage failures: a tmpfs of a given size
// mounted on a fresh folder, which can be filled to the last byte or made read-only. It needs
// root (and the right to mount); where that is missing the test says so and skips.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/test_files.h"

namespace bs::testfiles {

class ScratchMount {
public:
    explicit ScratchMount(std::size_t bytes) : dir_("bs-mount") {
        if (geteuid() != 0) {
            why_ = "not running as root, so no scratch file system can be mounted";
            return;
        }
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", dir_.path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = std::string("mounting a tmpfs failed: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~ScratchMount() {
        if (mounted_) ::umount2(dir_.path.c_str(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    // Empty when mounted; otherwise why not, for the skip message.
    const std::string& unavailable() const { return why_; }
    const std::filesystem::path& path() const { return dir_.path; }

    // Remounts read-only or writable again; false when the system refuses.
    bool setReadOnly(bool readOnly) {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", dir_.path.c_str(), "tmpfs", flags, nullptr) == 0;
    }

    // Writes a filler file until the file system is full; removeFiller() frees the space.
    void fill() {
        std::ofstream out(path() / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
        // Smaller pieces take up what a whole block could not.
        out.clear();
        for (int i = 0; i < 4096 && out.put('f') && out.flush(); ++i) {
        }
    }
    void removeFiller() {
        std::error_code ec;
        std::filesystem::remove(path() / "filler", ec);
    }

private:
    TempDir dir_;
    std::string why_;
    bool mounted_ = false;
};

}  // namespace bs::testfiles
