/*
 * Holds a file's bytes either as a read-only private mapping or as a string copy, with bytes_
 * viewing whichever is held. Open releases anything held first. Outside Windows, it tries mmap
 * unless a copy is asked for and reads the file when mapping fails; on Windows it always reads.
 */
#include "base/MappedFile.h"

#include "base/RegularFile.h"

#include <unistd.h>

#if !defined(_WIN32)
#include <sys/mman.h>
#endif

namespace trovella {

MappedFile::~MappedFile() {
    Close();
}

void MappedFile::Close() {
#if !defined(_WIN32)
    if (map_)
        ::munmap(map_, mapLength_);
#endif
    map_ = nullptr;
    mapLength_ = 0;
    copy_.clear();
    bytes_ = {};
}

Status MappedFile::Open(const std::string& path, std::uint64_t maxSize, bool copy) {
    Close();
#if !defined(_WIN32)
    if (!copy) {
        int fd = -1;
        std::int64_t size = 0;
        const Status status = OpenRegularFileUpTo(path, maxSize, fd, size);
        if (!status.ok())
            return status;
        if (size > 0) {
            const auto length = static_cast<std::size_t>(size);
            void* map = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
            if (map != MAP_FAILED) {
                map_ = map;
                mapLength_ = length;
                bytes_ = std::string_view(static_cast<const char*>(map), length);
            }
        }
        ::close(fd);
        // An empty file succeeds with an empty view; mmap is never called with length 0.
        if (map_ || size == 0)
            return status;
    }
#endif
    // Read into memory: asked for, or the file could not be mapped.
    const Status status = ReadRegularFile(path, copy_, maxSize);
    if (!status.ok()) {
        Close();
        return status;
    }
    bytes_ = copy_;
    return status;
}

} // namespace trovella
