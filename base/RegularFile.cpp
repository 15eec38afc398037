/*
 * Opens and reads files only when they are regular files, so a pipe or device put where a file was
 * cannot block the program. OpenRegularFile opens without blocking, checks the open descriptor
 * with fstat, then turns blocking back on. OpenRegularFileUpTo adds a size limit and turns errno
 * into a Status. ReadRegularFile reads the whole file through it and closes the descriptor itself.
 */
#include "base/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trovella {

int OpenRegularFile(const std::string& path, std::int64_t* size) {
    int fd;
    // An open interrupted by a signal is retried rather than reported.
    do
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // The error is chosen before close, which may change errno.
        const int err = S_ISREG(info.st_mode) ? errno : S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
        ::close(fd);
        errno = err;
        return -1;
    }
    if (size)
        *size = static_cast<std::int64_t>(info.st_size);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

Status OpenRegularFileUpTo(const std::string& path, std::uint64_t maxSize, int& fd,
                           std::int64_t& size) {
    fd = OpenRegularFile(path, &size);
    if (fd < 0)
        return errno == ENOENT   ? Status::Unavailable(std::strerror(errno))
               : errno == ENODEV ? Status::IoError(kNotRegularFile)
                                 : Status::IoError(std::strerror(errno));
    // A negative size is refused too; with the default limit UINT64_MAX, any other size passes.
    if (size < 0 || static_cast<std::uint64_t>(size) > maxSize) {
        ::close(fd);
        fd = -1;
        return Status::InvalidInput("the file is too large");
    }
    return Status::Ok();
}

Status ReadRegularFile(const std::string& path, std::string& bytes, std::uint64_t maxSize) {
    int fd = -1;
    std::int64_t size = 0;
    Status status = OpenRegularFileUpTo(path, maxSize, fd, size);
    if (!status.ok())
        return status;
    // The buffer is sized from fstat's size, so a file that grew after the open is read only up to
    // that size.
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            status = Status::IoError(std::strerror(errno));
            break;
        }
        if (n == 0) { // the file shrank under us
            bytes.resize(done);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return status;
}

} // namespace trovella
