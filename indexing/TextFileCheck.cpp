#include "indexing/TextFileCheck.h"

#include "base/RegularFile.h"

#include "text/Entities.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trovella {

namespace {

constexpr std::size_t kChunkSize = 16384;
constexpr std::size_t kExaminedSize = 8192;
constexpr double kBinaryLimit = 0.1; // per cent

// Closes the descriptor on every way out.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads up to size bytes, going on after short reads until the end of the file.
// The number of bytes read, or -1 on an error.
long ReadFully(int fd, char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
}

struct SpecialLetterCount {
    double letters = 0;
    double special = 0;
    std::array<bool, 256> seen{};
    int different = 0;

    void Add(std::string text) {
        DecodeEntities(text);
        letters += static_cast<double>(text.size());
        for (const char ch : text) {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (c < 192 || c == 215 || c == 247 || c == 254 || c == 255)
                continue;
            special += 1;
            if (!seen[c]) {
                seen[c] = true;
                ++different;
            }
        }
    }
};

int Classify(const std::string& path, SpecialLetterCount* special) {
    std::int64_t size = 0;
    const int fd = OpenRegularFile(path, &size);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? kTextFileMissing : kTextFileReadError;
    const FileHandle file(fd);
    if (size == 0)
        return kTextFileEmpty;

    std::array<char, kChunkSize> chunk;
    bool sawLf = false;
    bool sawCr = false;
    double bad = 0;
    double total = 0;
    bool firstChunk = true;
    for (;;) {
        const long got = ReadFully(fd, chunk.data(), chunk.size());
        if (got < 0)
            return kTextFileReadError;
        if (got == 0)
            // The end came at a chunk boundary, or the file shrank meanwhile. A file
            // of which nothing at all could be read counts as empty below.
            break;
        const std::size_t examined = std::min(static_cast<std::size_t>(got), kExaminedSize);
        // A histogram first: one add per byte, the judging once per byte value.
        std::array<std::uint32_t, 256> seen{};
        for (std::size_t i = 0; i < examined; ++i)
            ++seen[static_cast<unsigned char>(chunk[i])];
        const std::size_t counted = examined - seen[0] - seen[254] - seen[255];
        sawLf = sawLf || seen[10] > 0;
        sawCr = sawCr || seen[13] > 0;
        for (unsigned b = 1; b < 32; ++b)
            if (b != 8 && b != 9 && b != 10 && b != 12 && b != 13)
                bad += seen[b];
        total += static_cast<double>(counted);
        const double share = total > 0 ? bad * 100.0 / total : 0.0;
        if (share > kBinaryLimit)
            return kTextFileBinary;
        if (special) {
            // A byte order mark says how the text is encoded; it is not a letter.
            std::size_t from = 0;
            if (firstChunk && examined >= 3 && chunk[0] == '\xEF' && chunk[1] == '\xBB' &&
                chunk[2] == '\xBF')
                from = 3;
            special->Add(std::string(chunk.data() + from, examined - from));
        }
        firstChunk = false;
        if (counted >= kExaminedSize || static_cast<std::size_t>(got) < kChunkSize)
            break;
    }
    if (firstChunk)
        return kTextFileEmpty;
    if (sawLf && !sawCr)
        return kLineModeLf;
    if (sawCr && !sawLf)
        return kLineModeCr;
    return kLineModeCrLf;
}

} // namespace

int ClassifyTextFile(const std::string& path) {
    return Classify(path, nullptr);
}

int ClassifyTextFile(const std::string& path, double& specialShare, int& differentSpecial) {
    SpecialLetterCount count;
    const int mode = Classify(path, &count);
    specialShare = 0;
    differentSpecial = 0;
    if (mode < kLineModeCrLf)
        return mode;
    specialShare = count.letters > 0 ? count.special * 100.0 / count.letters : 0.0;
    differentSpecial = count.different;
    return mode;
}

} // namespace trovella
