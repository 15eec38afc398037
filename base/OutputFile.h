#pragma once
// The seam through which the program writes its files, so that tests can make a write
// fail, the disk run full, or see the order of the calls. The real file system is one
// implementation; tests provide others.
//
// Every operation returns ok, or an IoError with the system's description of the error
// ("No space left on device"). Offsets and sizes are in bytes.

#include "base/Status.h"
#include "base/TemporaryFiles.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace trovella {

class OutputFile {
public:
    virtual ~OutputFile() = default;
    // Writes size bytes at the current position, which then moves past them. A short
    // write is an error.
    virtual Status Write(const void* data, std::size_t size) = 0;
    // Moves the position; beyond the end is allowed (the gap reads as zeros, and the
    // file system may keep it as a hole).
    virtual Status Seek(std::uint64_t offset) = 0;
    // Cuts or extends (with zeros) the file to size bytes; the position is unchanged.
    virtual Status SetSize(std::uint64_t size) = 0;
    // Waits until the bytes written have reached the disk.
    virtual Status Sync() { return Status::Ok(); }
    // Closes the file; further calls fail. Also reports errors that the system only
    // notices when a file is closed.
    virtual Status Close() = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Creates a new, empty file for writing at offset 0. It is created exclusively: when
    // a file or a link of that name exists, nothing is opened through it and the call
    // fails. file is set when ok, else null.
    virtual Status Create(const std::string& path, std::unique_ptr<OutputFile>& file) = 0;
    // Opens an existing file for appending: every write goes to its end, whatever Seek
    // said. A link is not followed. file is set when ok, else null (also when the file
    // does not exist).
    virtual Status OpenForAppend(const std::string& path, std::unique_ptr<OutputFile>& file) = 0;
    // Gives the file at from the name to, in one step: a file or a link at to is replaced,
    // never followed.
    virtual Status Rename(const std::string& from, const std::string& to) = 0;
    // Deletes the file; ok also when there was none.
    virtual Status Remove(const std::string& path) = 0;
    // Whether anything (a file, a folder, a link) bears the name.
    virtual bool Exists(const std::string& /*path*/) { return false; }
    // Gives the file at path the permission bits of the regular file at model; nothing
    // when there is none.
    virtual Status CopyPermissions(const std::string& /*model*/, const std::string& /*path*/) {
        return Status::Ok();
    }

    // Creates a new file under a temporary name beside target (TemporaryPathBeside) and
    // sets path to it. A name that is taken (a temporary another process left) is neither
    // opened nor removed: another name is tried.
    Status CreateBeside(const std::string& target, std::string& path,
                        std::unique_ptr<OutputFile>& file);
};

// A file being written under a temporary name: removed when the guard goes out of scope,
// unless it was moved to its real name.
class TemporaryFile {
public:
    TemporaryFile(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
    ~TemporaryFile() {
        // A temporary that cannot be removed is only clutter; the guard has nobody to
        // tell.
        if (!path_.empty())
            (void)fs_.Remove(path_);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Creates a new file beside target (FileSystem::CreateBeside); guard then holds it,
    // and is null when nothing was created: a name this process did not create is never
    // in a guard's care.
    static Status Create(FileSystem& fs, const std::string& target,
                         std::unique_ptr<TemporaryFile>& guard, std::unique_ptr<OutputFile>& file);

    const std::string& Path() const { return path_; }
    // Renames the file over target; the guard then leaves it alone. ok, or the
    // rename's error (the file then stays in the guard's care).
    Status MoveTo(const std::string& target) {
        Status status = fs_.Rename(path_, target);
        if (status.ok())
            path_.clear();
        return status;
    }

private:
    FileSystem& fs_;
    std::string path_;
};

// The real file system. One object serves the whole program.
FileSystem& RealFileSystem();

} // namespace trovella
