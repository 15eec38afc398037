/*
 * Implements the file-writing interfaces on POSIX descriptors. Each opened file becomes a
 * PosixFile that owns one descriptor until Close or destruction, and every system error becomes an
 * IoError carrying the strerror text. CreateBeside picks temporary names and retries on
 * collisions. TemporaryFile::Create puts a name in a guard only when this process created it.
 * RealFileSystem hands out one shared PosixFileSystem.
 */
#include "base/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace trovella {

namespace {

// Turns an errno value into an IoError whose message is the system's text for it.
Status SystemError(int err) {
    return Status::IoError(std::strerror(err));
}

// fd_ is -1 once Close has run, which tells the destructor and a later Close that nothing is left
// to close.
class PosixFile : public OutputFile {
public:
    explicit PosixFile(int fd) : fd_(fd) {}
    ~PosixFile() override {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    // write may take fewer bytes than asked, so the loop advances past each part, retries on
    // EINTR, and reports a zero-byte write as ENOSPC so it cannot spin forever.
    Status Write(const void* data, std::size_t size) override {
        const char* p = static_cast<const char*>(data);
        while (size > 0) {
            ssize_t n = ::write(fd_, p, size);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return SystemError(errno);
            }
            if (n == 0)
                return SystemError(ENOSPC);
            p += n;
            size -= static_cast<std::size_t>(n);
        }
        return Status::Ok();
    }

    // Offsets above INT64_MAX would turn negative when cast to off_t, so they are refused with
    // EFBIG before lseek is tried.
    Status Seek(std::uint64_t offset) override {
        if (offset > static_cast<std::uint64_t>(INT64_MAX) ||
            ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
            return SystemError(offset > static_cast<std::uint64_t>(INT64_MAX) ? EFBIG : errno);
        return Status::Ok();
    }

    Status SetSize(std::uint64_t size) override {
        if (size > static_cast<std::uint64_t>(INT64_MAX))
            return SystemError(EFBIG);
        while (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
            if (errno != EINTR)
                return SystemError(errno);
        return Status::Ok();
    }

    Status Sync() override {
        while (::fsync(fd_) != 0)
            if (errno != EINTR)
                return SystemError(errno);
        return Status::Ok();
    }

    Status Close() override {
        if (fd_ < 0)
            return SystemError(EBADF);
        int rc = ::close(fd_);
        // Clearing the descriptor here makes a second Close fail with EBADF and keeps the
        // destructor from closing a number that may already be reused.
        fd_ = -1;
        // The descriptor is gone even when close reports an error (EINTR included).
        return rc == 0 ? Status::Ok() : SystemError(errno);
    }

private:
    int fd_;
};

class PosixFileSystem : public FileSystem {
public:
    Status Create(const std::string& path, std::unique_ptr<OutputFile>& file) override {
        // O_CREAT with O_EXCL fails with EEXIST when anything bears the name, a symbolic link
        // included, without following it.
        return Open(path, O_WRONLY | O_CREAT | O_EXCL, file);
    }
    Status OpenForAppend(const std::string& path, std::unique_ptr<OutputFile>& file) override {
        // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link;
        // without O_CREAT a missing file fails too.
        return Open(path, O_WRONLY | O_APPEND | O_NOFOLLOW, file);
    }
    Status Rename(const std::string& from, const std::string& to) override {
        if (::rename(from.c_str(), to.c_str()) != 0)
            return SystemError(errno);
        return Status::Ok();
    }
    Status Remove(const std::string& path) override {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            return SystemError(errno);
        return Status::Ok();
    }
    bool Exists(const std::string& path) override {
        struct stat st {};
        // lstat does not follow links, so a dangling link still counts as existing.
        return ::lstat(path.c_str(), &st) == 0;
    }
    Status CopyPermissions(const std::string& model, const std::string& path) override {
        struct stat st {};
        if (::stat(model.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return Status::Ok();
        // The mask keeps the permission bits, setuid, setgid and sticky included, and drops the
        // file-type bits of st_mode.
        if (::chmod(path.c_str(), st.st_mode & 07777) != 0)
            return SystemError(errno);
        return Status::Ok();
    }

private:
    // file is reset first so that it is null on every failure; 0666 is further reduced by the
    // process umask.
    static Status Open(const std::string& path, int flags, std::unique_ptr<OutputFile>& file) {
        file.reset();
        int fd;
        do
            fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return SystemError(errno);
        file = std::make_unique<PosixFile>(fd);
        return Status::Ok();
    }
};

} // namespace

// Up to ten names are tried (attempt 0 to 9). A failure whose name does not exist afterwards is
// not a collision, for example a missing folder, so it returns at once. On failure path is
// cleared, so the caller never holds a name it did not create.
Status FileSystem::CreateBeside(const std::string& target, std::string& path,
                                std::unique_ptr<OutputFile>& file) {
    // A random part makes a taken name all but impossible; a few more tries cover a
    // name that another process took by chance.
    for (int attempt = 0;; ++attempt) {
        path = TemporaryPathBeside(target);
        Status status = Create(path, file);
        if (status.ok() || attempt == 9 || !Exists(path)) {
            if (!status.ok())
                path.clear();
            return status;
        }
    }
}

Status TemporaryFile::Create(FileSystem& fs, const std::string& target,
                             std::unique_ptr<TemporaryFile>& guard,
                             std::unique_ptr<OutputFile>& file) {
    // Cleared first so that on failure the caller's old guard does not survive beside a null file.
    guard.reset();
    std::string path;
    Status status = fs.CreateBeside(target, path, file);
    if (status.ok())
        guard = std::make_unique<TemporaryFile>(fs, std::move(path));
    return status;
}

FileSystem& RealFileSystem() {
    // Built on first call and shared by every caller after that.
    static PosixFileSystem fs;
    return fs;
}

} // namespace trovella
