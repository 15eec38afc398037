/*
 * Reads a file's stamp from the operating system and decides whether its times lie far enough in
 * the past. On Windows the stamp comes from std::filesystem's size and last-write time, leaving
 * changedNs, inode and device at 0. Elsewhere all fields come from one stat call.
 */
#include "base/FileStamp.h"

#include <filesystem>
#include <system_error>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace trovella {

bool FileStamp::SettledBefore(std::chrono::system_clock::time_point now,
                              std::chrono::nanoseconds settle) const {
    // The limit is now minus settle, in nanoseconds since the epoch. For example, with settle 2 s
    // and now at 100 s, a modification at 98.5 s is not below 98 s, so the stamp is not settled.
    const std::int64_t limit =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch() - settle)
            .count();
    return modifiedNs < limit && changedNs < limit;
}

bool StampFile(const std::string& path, FileStamp& stamp, bool* regular) {
#if defined(_WIN32)
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return false;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec)
        return false;
    // Starting from a fresh stamp zeroes the fields Windows does not fill. On the stat path every
    // field is assigned, so no reset is needed there.
    stamp = FileStamp();
    if (regular)
        *regular = std::filesystem::is_regular_file(path, ec);
    stamp.size = static_cast<std::int64_t>(size);
    stamp.modifiedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::file_clock::to_sys(time).time_since_epoch())
                           .count();
    return true;
#else
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return false;
    // Each time becomes seconds times 10^9 plus the nanosecond part.
    constexpr std::int64_t kBillion = 1000000000;
    if (regular)
        *regular = S_ISREG(st.st_mode);
    stamp.size = static_cast<std::int64_t>(st.st_size);
#if defined(__APPLE__)
    stamp.modifiedNs = st.st_mtimespec.tv_sec * kBillion + st.st_mtimespec.tv_nsec;
    stamp.changedNs = st.st_ctimespec.tv_sec * kBillion + st.st_ctimespec.tv_nsec;
#else
    stamp.modifiedNs = st.st_mtim.tv_sec * kBillion + st.st_mtim.tv_nsec;
    stamp.changedNs = st.st_ctim.tv_sec * kBillion + st.st_ctim.tv_nsec;
#endif
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    return true;
#endif
}

} // namespace trovella
