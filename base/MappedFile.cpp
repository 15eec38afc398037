#include "base/MappedFile.h"

#include "base/RegularFile.h"

#include <cerrno>
#include <cstring>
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
    std::int64_t size = 0;
    const int fd = OpenRegularFile(path, &size);
    if (fd < 0)
        return errno == ENOENT ? Status::Unavailable(std::strerror(errno))
                               : Status::IoError(std::strerror(errno));
    Status status;
    if (size < 0 || static_cast<std::uint64_t>(size) > maxSize) {
        status = Status::InvalidInput("the file is too large");
    } else if (size == 0) {
        bytes_ = {};
    } else {
        const auto length = static_cast<std::size_t>(size);
#if !defined(_WIN32)
        if (!copy) {
            void* map = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
            if (map != MAP_FAILED) {
                map_ = map;
                mapLength_ = length;
                bytes_ = std::string_view(static_cast<const char*>(map), length);
            }
        }
#endif
        if (!map_) {
            copy_.resize(length);
            std::size_t done = 0;
            while (done < length) {
                const auto n = ::read(fd, copy_.data() + done, length - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    status = n < 0 ? Status::IoError(std::strerror(errno))
                                   : Status::IoError("the file became shorter while it was read");
                    break;
                }
                done += static_cast<std::size_t>(n);
            }
            bytes_ = copy_;
        }
    }
    ::close(fd);
    if (!status.ok())
        Close();
    return status;
}

} // namespace trovella
