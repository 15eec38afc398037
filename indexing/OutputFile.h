#pragma once
// The seam through which the index writers reach their output files, so that tests
// can make a write fail or the disk run full. The real file system is one
// implementation; tests provide others.
//
// Every operation returns "" on success, else the system's description of the error
// ("No space left on device"). Offsets and sizes are in bytes.

#include "base/ReplaceFile.h"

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
    virtual std::string Write(const void* data, std::size_t size) = 0;
    // Moves the position; beyond the end is allowed (the gap reads as zeros, and the
    // file system may keep it as a hole).
    virtual std::string Seek(std::uint64_t offset) = 0;
    // Cuts or extends (with zeros) the file to size bytes; the position is unchanged.
    virtual std::string SetSize(std::uint64_t size) = 0;
    // Closes the file; further calls fail. Also reports errors that the system only
    // notices when a file is closed.
    virtual std::string Close() = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Creates a new, empty file for writing at offset 0. It is created exclusively: when
    // a file or a link of that name exists, nothing is opened through it and the call
    // fails. nullptr with error set when that fails.
    virtual std::unique_ptr<OutputFile> Create(const std::string& path, std::string& error) = 0;
    // Opens an existing file for appending: every write goes to its end, whatever Seek
    // said. A link is not followed. nullptr with error set when that fails (also when the
    // file does not exist).
    virtual std::unique_ptr<OutputFile> OpenForAppend(const std::string& path,
                                                      std::string& error) = 0;
    // Gives the file at from the name to, in one step: a file or a link at to is replaced,
    // never followed.
    virtual std::string Rename(const std::string& from, const std::string& to) = 0;
    // Deletes the file; "" also when there was none.
    virtual std::string Remove(const std::string& path) = 0;
};

// A file being written under a temporary name: removed when the guard goes out of scope,
// unless Keep was called (after it was renamed to its real name).
class TemporaryFile {
public:
    TemporaryFile(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!path_.empty())
            fs_.Remove(path_);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& Path() const { return path_; }
    // Renames the file over target; the guard then leaves it alone. "" or the error.
    std::string MoveTo(const std::string& target) {
        std::string error = fs_.Rename(path_, target);
        if (error.empty())
            path_.clear();
        return error;
    }

private:
    FileSystem& fs_;
    std::string path_;
};

// The real file system. One object serves the whole program.
FileSystem& RealFileSystem();

} // namespace trovella
