#pragma once
// Saving a small file whole without ever leaving a half-written one where a good one was:
// the bytes go to a new file beside the target, which then replaces it.

#include "base/OutputFile.h"
#include "base/Status.h"
#include "base/TemporaryFiles.h"

#include <string>
#include <string_view>

namespace trovella {

// Replaces (or creates) the file at path with bytes. An existing file keeps its
// permission bits. Returns ok, or an IoError with the system's description of the
// error; then path is as it was and no new file is left behind.
// synced: the bytes reach the disk before the file takes path's place; a cache that can
// be made again does without the wait.
Status ReplaceFileWith(const std::string& path, std::string_view bytes, bool synced = true);
// The same through fs.
Status ReplaceFileWith(FileSystem& fs, const std::string& path, std::string_view bytes,
                       bool synced = true);

} // namespace trovella
