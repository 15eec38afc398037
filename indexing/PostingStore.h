#pragma once
// The occurrences of an index run, kept per word: for each word a list of (file
// number, value) postings in increasing file order. The lists live in one arena of
// small linked blocks whose size grows with the list, and each posting is stored as
// the gap to the previous file number (a 7-bit varint) followed by the value byte, so
// a posting takes about 2 bytes and a word that occurs in one file costs one 8-byte
// block. Nothing is ever moved or copied while the run grows.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace trovella {

class PostingStore {
public:
    static constexpr std::uint32_t kMaxFileNumber = 65535;

    struct Posting {
        std::uint32_t file; // 1-based file number
        std::uint8_t value; // 1..255
    };

    // Forgets every list and frees the arena.
    void Clear();

    // Adds an empty list; lists are numbered 0, 1, 2, ... in the order of adding.
    void AddList();
    std::size_t ListCount() const { return lists_.size(); }

    // Appends a posting to list. Requires: list < ListCount(); file in
    // 1..kMaxFileNumber and above the list's last file number. Returns false (and
    // stores nothing) when these do not hold.
    bool Append(std::size_t list, std::uint32_t file, std::uint8_t value);

    // Calls fn(Posting) for every posting of list in increasing file order.
    template <class Fn> void ForEach(std::size_t list, Fn&& fn) const;

    // The file number of the list's last posting; 0 when it has none.
    std::uint32_t LastFile(std::size_t list) const { return lists_[list].lastFile; }

    std::uint64_t PostingCount() const { return postings_; }
    // Bytes held by the arena and the per-list records (the store's memory).
    std::uint64_t BytesUsed() const;

private:
    // Blocks are addressed in 8-byte units; unit 0 is never handed out and means "none".
    // A block starts with the unit of the next block (4 bytes), then postings; a zero
    // byte where a posting would start ends the block's postings (a gap is never 0).
    static constexpr std::size_t kUnit = 8;
    static constexpr std::size_t kPageBytes = std::size_t{1} << 20;
    static constexpr std::size_t kUnitsPerPage = kPageBytes / kUnit;
    static constexpr int kMaxSizeClass = 5; // blocks of 8 << class bytes: 8 ... 256

    struct List {
        std::uint32_t head = 0;     // first block
        std::uint32_t tail = 0;     // block being filled
        std::uint16_t tailUsed = 0; // bytes used in the tail block, its link included
        std::uint16_t lastFile = 0;
        std::uint8_t sizeClass = 0; // of the tail block
    };

    std::uint8_t* BlockAt(std::uint32_t unit) const {
        return pages_[unit / kUnitsPerPage].get() + (unit % kUnitsPerPage) * kUnit;
    }
    static std::size_t BlockBytes(int sizeClass) { return kUnit << sizeClass; }
    // A zeroed block of the size class; 0 when the arena is full.
    std::uint32_t NewBlock(int sizeClass);

    std::vector<std::unique_ptr<std::uint8_t[]>> pages_;
    std::size_t nextUnit_ = 0; // next free unit of the last page
    std::size_t pageEnd_ = 0;  // first unit after the last page
    std::vector<List> lists_;
    std::uint64_t postings_ = 0;
};

template <class Fn> void PostingStore::ForEach(std::size_t list, Fn&& fn) const {
    const List& l = lists_[list];
    std::uint32_t file = 0;
    int sizeClass = 0; // the k-th block of a list has class min(k, kMaxSizeClass)
    for (std::uint32_t unit = l.head; unit != 0;) {
        const std::uint8_t* block = BlockAt(unit);
        const std::size_t end = unit == l.tail ? l.tailUsed : BlockBytes(sizeClass);
        const std::uint32_t next =
            static_cast<std::uint32_t>(block[0]) | static_cast<std::uint32_t>(block[1]) << 8 |
            static_cast<std::uint32_t>(block[2]) << 16 | static_cast<std::uint32_t>(block[3]) << 24;
        // A block that a posting did not fit into ends with zero bytes.
        for (std::size_t pos = 4; pos < end && block[pos] != 0;) {
            std::uint32_t gap = 0;
            int shift = 0;
            std::uint8_t b;
            do {
                b = block[pos++];
                gap |= static_cast<std::uint32_t>(b & 0x7F) << shift;
                shift += 7;
            } while (b & 0x80);
            file += gap;
            fn(Posting{file, block[pos++]});
        }
        unit = next;
        if (sizeClass < kMaxSizeClass)
            ++sizeClass;
    }
}

} // namespace trovella
