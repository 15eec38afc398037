#pragma once
// What identifies a file's content without reading it: its size, its times and where
// it lies. A file whose stamp is unchanged is taken to hold what it held before; any
// write changes its change time, which no user can set back.

#include <chrono>
#include <cstdint>
#include <string>

namespace trovella {

struct FileStamp {
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0; // modification time, nanoseconds since 1970
    std::int64_t changedNs = 0;  // status change time (0 where the system has none)
    std::uint64_t inode = 0;
    std::uint64_t device = 0;

    bool operator==(const FileStamp& other) const {
        return size == other.size && modifiedNs == other.modifiedNs &&
               changedNs == other.changedNs && inode == other.inode && device == other.device;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }

    // Whether both times lie at least settle before now: a write within the file
    // system's clock tick after the file was read could otherwise leave the stamp as it
    // was.
    bool SettledBefore(std::chrono::system_clock::time_point now,
                       std::chrono::nanoseconds settle) const;
};

// The stamp of the file at path (links followed); false when there is none to be had.
// regular, when given, tells whether it is a regular file.
bool StampFile(const std::string& path, FileStamp& stamp, bool* regular = nullptr);

} // namespace trovella
