#include "base/ReplaceFile.h"

#include <cerrno>
#include <cstring>

namespace trovella {

Status ReplaceFileWith(const std::string& path, std::string_view bytes, bool synced) {
    return ReplaceFileWith(RealFileSystem(), path, bytes, synced);
}

Status ReplaceFileWith(FileSystem& fs, const std::string& path, std::string_view bytes,
                       bool synced) {
    if (path.empty() || path.find('\0') != std::string::npos)
        return Status::IoError(std::strerror(ENOENT));
    std::unique_ptr<TemporaryFile> temporary;
    std::unique_ptr<OutputFile> file;
    Status status = TemporaryFile::Create(fs, path, temporary, file);
    if (!status.ok())
        return status;
    // Permission bits that cannot be set (a file system without them) leave the
    // system's; the bytes still count.
    (void)fs.CopyPermissions(path, temporary->Path());
    status = file->Write(bytes.data(), bytes.size());
    // Renamed before its bytes are on the disk, the new file could be found empty where
    // the good one was after a crash.
    if (status.ok() && synced)
        status = file->Sync();
    status.Update(file->Close());
    if (status.ok())
        status = temporary->MoveTo(path);
    return status;
}

} // namespace trovella
