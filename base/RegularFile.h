#pragma once
// Opening a file the user's folders hold, for reading, without ever hanging: a FIFO, a
// device or a socket put where a file was would block a plain open or read forever.

#include "base/Status.h"

#include <cstdint>
#include <string>

namespace trovella {

// Opens path read-only without blocking and keeps the descriptor only when it is a
// regular file (checked on the open file, so the check and the reads concern the same
// file); blocking reads are restored. -1 with errno set when that fails: EISDIR for a
// folder, ENODEV for anything else that is not a regular file. Links are followed. size,
// when given, receives the file's size in bytes.
int OpenRegularFile(const std::string& path, std::int64_t* size = nullptr);

// The description of a failure for a path that names no regular file (ENODEV): the
// system's own ("No such device") would mislead.
inline constexpr const char* kNotRegularFile = "Not a regular file (a pipe, a device or a socket)";

// OpenRegularFile of a file of at most maxSize bytes, with the failure as ReadRegularFile
// gives it; fd is -1 unless the status is ok.
Status OpenRegularFileUpTo(const std::string& path, std::uint64_t maxSize, int& fd,
                           std::int64_t& size);

// The whole regular file at path into bytes (a file that shrinks while it is read gives
// what it held). ok; Unavailable when there is no such file; InvalidInput when it is
// larger than maxSize; otherwise IoError with the system's description (kNotRegularFile
// for what is no regular file).
Status ReadRegularFile(const std::string& path, std::string& bytes,
                       std::uint64_t maxSize = UINT64_MAX);

} // namespace trovella
