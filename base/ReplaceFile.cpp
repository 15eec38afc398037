#include "base/ReplaceFile.h"

#include "base/PathNames.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trovella {

namespace {

// Writes all of bytes to fd; false with errno set on failure.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Creates a new file in the folder of path, under a name nobody else uses; -1 with
// errno set.
int CreateBeside(const std::string& path, std::string& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = TemporaryPathBeside(path);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

std::string TemporaryPathBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return FolderPart(target) + ".trvl-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + ".tmp";
}

Status ReplaceFileWith(const std::string& path, std::string_view bytes, bool synced) {
    if (path.empty() || path.find('\0') != std::string::npos)
        return Status::IoError(std::strerror(ENOENT));
    std::string tempPath;
    const int fd = CreateBeside(path, tempPath);
    if (fd < 0)
        return Status::IoError(std::strerror(errno));
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    bool ok = WriteAll(fd, bytes) && (!synced || ::fsync(fd) == 0);
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tempPath.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        return Status::IoError(std::strerror(err));
    }
    return Status::Ok();
}

} // namespace trovella
