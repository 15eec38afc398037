#include "search/IndexTextPrefix.h"

#include "base/RegularFile.h"
#include "squeeze/BlockCodec.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace trovella {

namespace {

using squeeze::kBlockSize;
using squeeze::kHeaderSize;

struct Block {
    std::int64_t offset; // of the block's data, after its header
    std::int32_t header;
    int Size() const { return header < 0 ? -header : header; }
};

// Exactly size bytes at offset; false on a short read or an error.
bool ReadAt(int fd, std::int64_t offset, unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Every block of the file, its header checked as the decompressor checks it; false where
// the decompressor would stop with an error.
bool WalkBlocks(int fd, std::int64_t fileSize, std::vector<Block>& blocks) {
    std::int64_t pos = 0;
    while (pos < fileSize) {
        unsigned char header[kHeaderSize];
        if (fileSize - pos < kHeaderSize || !ReadAt(fd, pos, header, kHeaderSize))
            return false;
        const Block block{pos + kHeaderSize, squeeze::GetHeader(header)};
        if (squeeze::CheckHeader(block.header) != 0 || fileSize - block.offset < block.Size())
            return false;
        blocks.push_back(block);
        pos = block.offset + block.Size();
    }
    return !blocks.empty();
}

class BlockReader {
public:
    explicit BlockReader(int fd)
        : fd_(fd), data_(kBlockSize + squeeze::kSlack), out_(kBlockSize + squeeze::kSlack),
          start_(squeeze::kCodes), length_(squeeze::kCodes) {}

    // The source bytes of block; false when it cannot be read or is corrupt.
    bool Decode(const Block& block, std::string_view& text) {
        const int size = block.Size();
        if (!ReadAt(fd_, block.offset, data_.data(), static_cast<std::size_t>(size)))
            return false;
        if (block.header < 0) {
            text = {reinterpret_cast<const char*>(data_.data()), static_cast<std::size_t>(size)};
            return true;
        }
        const int n =
            squeeze::DecodeBlock(data_.data(), size, out_.data(), start_.data(), length_.data());
        if (n < 0)
            return false;
        text = {reinterpret_cast<const char*>(out_.data()), static_cast<std::size_t>(n)};
        return true;
    }

private:
    int fd_;
    std::vector<unsigned char> data_, out_;
    std::vector<std::uint16_t> start_, length_;
};

// Whether text holds a whole "End of lexicon" line; from is where to look next.
bool HoldsLexiconEnd(std::string_view text, std::size_t& from) {
    constexpr std::string_view kMark = "End of lexicon\"";
    const std::size_t at = text.find(kMark, from);
    if (at == std::string_view::npos) {
        from = text.size() < kMark.size() ? 0 : text.size() - kMark.size() + 1;
        return false;
    }
    from = at;
    return text.find('\n', at + kMark.size()) != std::string_view::npos;
}

bool ReadPrefix(int fd, IndexTextPrefix& prefix) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    std::vector<Block> blocks;
    if (!WalkBlocks(fd, st.st_size, blocks))
        return false;
    // A stored block shows its length in its header: one before the last that is short
    // breaks the rule that the length rests on.
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
        if (blocks[i].header < 0 && blocks[i].Size() != kBlockSize)
            return false;

    BlockReader reader(fd);
    // Room for the whole text up front: appending never moves what is decoded, and the
    // pages past the lexicon are never touched.
    constexpr std::size_t kMostReserved = std::size_t{64} << 20; // a hostile file has many blocks
    prefix.text.reserve(
        std::min(static_cast<std::size_t>(kBlockSize) * blocks.size(), kMostReserved));
    std::string_view part;
    std::size_t next = 0, from = 0;
    bool found = false;
    while (!found && next < blocks.size()) {
        if (!reader.Decode(blocks[next], part))
            return false;
        ++next;
        if (next < blocks.size() && part.size() != static_cast<std::size_t>(kBlockSize))
            return false;
        prefix.text.append(part);
        found = HoldsLexiconEnd(prefix.text, from);
    }
    if (!found)
        return false;
    // part holds the last block when the lexicon reached it.
    if (next < blocks.size() && !reader.Decode(blocks.back(), part))
        return false;
    prefix.textLength = static_cast<std::uint64_t>(kBlockSize) * (blocks.size() - 1) + part.size();
    return true;
}

} // namespace

bool ReadIndexTextPrefix(const std::string& path, IndexTextPrefix& prefix) {
    prefix = IndexTextPrefix{};
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    const bool read = ReadPrefix(fd, prefix);
    ::close(fd);
    if (!read)
        prefix = IndexTextPrefix{};
    return read;
}

} // namespace trovella
