#include "base/OutputLock.h"

#include "base/PathNames.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trovella {

std::string LockFilePathFor(const std::string& indexFile, OutputLock::Kind kind) {
    const std::string folder = FolderPart(indexFile);
    return folder + "." + indexFile.substr(folder.size()) +
           (kind == OutputLock::Kind::Searches ? ".search.lock" : ".lock");
}

OutputLock::~OutputLock() {
    Unlock();
}

void OutputLock::Unlock() {
    if (fd_ < 0)
        return;
    // Removed while still locked: a process waiting to open it then finds it gone or
    // replaced, notices, and locks the new one.
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

OutputLock::Result OutputLock::TryLock(const std::string& indexFile, Kind kind) {
    Unlock();
    if (indexFile.empty())
        return Result::NoLockFile;
    path_ = LockFilePathFor(indexFile, kind);
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd;
        do
            fd =
                ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return Result::NoLockFile;
        int rc;
        do
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            return busy ? Result::Busy : Result::NoLockFile;
        }
        // The holder before us may have removed the file between our open and our lock:
        // the lock counts only when it is on the file that has the name now.
        struct stat opened {
        }, named{};
        if (::fstat(fd, &opened) == 0 && ::stat(path_.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            fd_ = fd;
            return Result::Locked;
        }
        ::close(fd);
    }
    return Result::NoLockFile;
}

} // namespace trovella
