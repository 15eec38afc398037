/*
 * Stores per-word posting lists in an arena of zeroed 1 MiB pages, carved into blocks of 8 to 256
 * bytes and addressed by 8-byte unit numbers. Each list chains its blocks from head to tail
 * through a 4-byte link at the start of every block. Append writes a gap varint and a value byte
 * into the tail, starting a larger block when the posting does not fit. ForEach follows the same
 * chain and stops at a block's zero bytes. Clear frees everything.
 */
#include "indexing/PostingStore.h"

#include <algorithm>
#include <cstring>

namespace trovella {

void PostingStore::Clear() {
    pages_.clear();
    pages_.shrink_to_fit();
    nextUnit_ = 0;
    pageEnd_ = 0;
    lists_.clear();
    lists_.shrink_to_fit();
    postings_ = 0;
}

void PostingStore::AddList() {
    lists_.emplace_back();
}

std::uint32_t PostingStore::NewBlock(int sizeClass) {
    const std::size_t units = BlockBytes(sizeClass) / kUnit;
    if (nextUnit_ + units > pageEnd_) {
        // Blocks never straddle pages; the rest of a page that cannot hold the block
        // stays unused (at most 248 bytes a page).
        const std::uint64_t page = pages_.size();
        // Unit numbers must fit 32 bits: with 131072 units a page, page 32767 is the last that
        // fits, so the arena stops at 32768 pages, or 32 GiB.
        if ((page + 1) * kUnitsPerPage - 1 > UINT32_MAX)
            return 0;
        pages_.push_back(std::make_unique<std::uint8_t[]>(kPageBytes)); // zeroed
        // The first page starts at unit 1 so that 0 can never be handed out.
        nextUnit_ = page == 0 ? 1 : page * kUnitsPerPage;               // unit 0 means "no block"
        pageEnd_ = (page + 1) * kUnitsPerPage;
    }
    const std::size_t unit = nextUnit_;
    nextUnit_ += units;
    return static_cast<std::uint32_t>(unit);
}

bool PostingStore::Append(std::size_t list, std::uint32_t file, std::uint8_t value) {
    if (list >= lists_.size())
        return false;
    List& l = lists_[list];
    if (file <= l.lastFile || file > kMaxFileNumber)
        return false;

    std::uint8_t posting[4];
    std::size_t n = 0;
    // Base-128 little-endian varint: a gap of 300 becomes 0xAC then 0x02. The largest gap, 65535,
    // takes 3 bytes, so with the value byte a posting always fits in posting[4].
    for (std::uint32_t gap = file - l.lastFile;; gap >>= 7) {
        if (gap < 0x80) {
            posting[n++] = static_cast<std::uint8_t>(gap);
            break;
        }
        posting[n++] = static_cast<std::uint8_t>(gap | 0x80);
    }
    posting[n++] = value;

    // A fresh block is taken when the list has none or the posting does not fit. The unused tail
    // bytes stay zero, and ForEach reads a zero as the end.
    if (l.tail == 0 || l.tailUsed + n > BlockBytes(l.sizeClass)) {
        // Each new block of a list is one class larger than the last, up to 256 bytes, matching
        // the class that ForEach recomputes per block.
        const int sizeClass = l.tail == 0 ? 0 : std::min(l.sizeClass + 1, kMaxSizeClass);
        const std::uint32_t unit = NewBlock(sizeClass);
        if (unit == 0)
            return false;
        if (l.tail == 0) {
            l.head = unit;
        } else {
            std::uint8_t* link = BlockAt(l.tail);
            // The new block's unit is written little-endian into the old tail's link bytes.
            link[0] = static_cast<std::uint8_t>(unit);
            link[1] = static_cast<std::uint8_t>(unit >> 8);
            link[2] = static_cast<std::uint8_t>(unit >> 16);
            link[3] = static_cast<std::uint8_t>(unit >> 24);
        }
        l.tail = unit;
        // The first 4 bytes of a new block are reserved for its link.
        l.tailUsed = 4;
        l.sizeClass = static_cast<std::uint8_t>(sizeClass);
    }
    std::memcpy(BlockAt(l.tail) + l.tailUsed, posting, n);
    l.tailUsed = static_cast<std::uint16_t>(l.tailUsed + n);
    // Fits 16 bits because file was checked against kMaxFileNumber.
    l.lastFile = static_cast<std::uint16_t>(file);
    ++postings_;
    return true;
}

std::uint64_t PostingStore::BytesUsed() const {
    // Counts whole pages, used or not.
    return static_cast<std::uint64_t>(pages_.size()) * kPageBytes +
           static_cast<std::uint64_t>(lists_.capacity()) * sizeof(List);
}

} // namespace trovella
