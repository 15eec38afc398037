#pragma once
// A file read whole for reading in place: mapped into memory where the system can, read
// into memory otherwise or when asked. A mapped file must not be cut short by another
// program while it is mapped; the program's own files are only ever replaced whole (a
// new file renamed over the old one), which leaves a mapping intact.

#include "base/Status.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trovella {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Opens the regular file at path, of at most maxSize bytes. copy: read it into
    // memory even where it could be mapped (a long-lived reader that must not depend on
    // the file staying as it is). ok, or why not: Unavailable when there is no such file,
    // IoError when it cannot be read, InvalidInput when it is larger than maxSize.
    Status Open(const std::string& path, std::uint64_t maxSize, bool copy);
    std::string_view Bytes() const { return bytes_; }

private:
    void Close();

    std::string_view bytes_;
    std::string copy_;
    void* map_ = nullptr;
    std::size_t mapLength_ = 0;
};

} // namespace trovella
