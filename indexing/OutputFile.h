#pragma once
// The seam through which the index writers reach their output files, so that tests
// can make a write fail or the disk run full. The real file system is one
// implementation; tests provide others.
//
// Every operation returns "" on success, else the system's description of the error
// ("No space left on device"). Offsets and sizes are in bytes.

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
    // Creates the file empty (replacing one of that name) for writing at offset 0.
    // nullptr with error set when that fails.
    virtual std::unique_ptr<OutputFile> Create(const std::string& path, std::string& error) = 0;
    // Opens an existing file for appending: every write goes to its end, whatever Seek
    // said. nullptr with error set when that fails (also when the file does not exist).
    virtual std::unique_ptr<OutputFile> OpenForAppend(const std::string& path,
                                                      std::string& error) = 0;
    // Deletes the file; "" also when there was none.
    virtual std::string Remove(const std::string& path) = 0;
};

// The real file system. One object serves the whole program.
FileSystem& RealFileSystem();

} // namespace trovella
