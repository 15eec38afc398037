#pragma once
// The companion of an index: what a search needs of the index file in a form that is
// read in place instead of decompressed and parsed (the file list, the sorted lexicon),
// what the lists of found files show of each file as the index run read it, and
// checksums that tie it to its index file and to every row of its data file. It lies
// beside the data file as NAME_companion.trvl.
//
// The index and data files never depend on it: an index without one is searched as
// before, and one that does not belong to its index is never used. Only the companion an
// index run wrote can prove its index file whole (the checksum of the file the run
// compressed); one a search made from the index text holds the text as the search read
// it, damage included, and serves only to spare the next search the reading.
//
// Layout, little-endian:
//   header (104 bytes): "TRVLCOMP"; format (4); who made it (4: 0 the index run, 1 a
//     search from the index text); the index file's size (8),
//     modification and change times in ns (8 each), inode (8), device (8) and checksum
//     (8); the index text's length (8); the numbers of files (4) and words (4); the
//     body's length (8); the checksum of the block checks (8); and the checksum of the 96
//     bytes before it (8).
//   body: a table of 10 (offset, length) pairs, 8 bytes each, offsets from the body's
//     start, then the sections in this order:
//       title      the index's title (Windows-1252)
//       file ends  per file the end of its path in file paths (4 bytes each)
//       file paths the relative paths, "/" between their parts, one after the other
//       word ends  per lexicon word the end of its letters in words (4 bytes each)
//       words      the lexicon words in ascending byte order, one after the other
//       word ids   per lexicon word its row in the data file (4 bytes each)
//       row checks per data-file row (by id) RowChecksum of its values (8 bytes each);
//                  empty when not known (a companion an earlier search made)
//       heads      per file the stamp it had when its head was read: size (8, -1 when
//                  it was not read), modification and change times in ns (8 each), inode
//                  (8) and device (8); the ends of its title, first text and description
//                  in head texts (4 each), then 4 bytes kept 0; empty when no head was
//                  read
//       head texts the heads' texts, one after the other
//       top folder the folder the index run read, as it named it (ending in its
//                  separator): the relative paths are the heads' only within it; empty
//                  in a companion a search made
//   block checks: the checksum of each 4 KiB block of the body (8 bytes each), the last
//     block as long as what is left.
//
// Reading never trusts the bytes: the header and the block checks are checked when the
// companion is read, each block of the body before anything in it is used (a search reads
// a few blocks of a large companion), every section must lie in the body with the length
// its counts give, and every end read is checked before it is used. A damaged block
// reads as empty and marks the companion Damaged(): whatever was read from it since
// Parse must not be trusted. One companion is read by one thread at a time.

#include "base/FileStamp.h"
#include "base/Hashing.h"
#include "base/Status.h"
#include "documents/FoundFileHead.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trovella {

// A companion larger than this is not read (one for 30,000 files takes some 10 MB).
inline constexpr std::uint64_t kMaxCompanionSize = std::uint64_t{1} << 30;

// The companion of the index whose data file is dataFile: beside it, "_data.trvl"
// replaced by "_companion.trvl"; "" when dataFile does not end in "_data.trvl".
std::string CompanionPathFor(const std::string& dataFile);

// The length of a companion's header, which holds the index file's mark.
inline constexpr std::size_t kCompanionHeaderSize = 104;

// Which index file a companion belongs to.
struct IndexFileMark {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    std::uint64_t checksum = 0; // Checksum64 of the whole file

    // The whole stamp the same: the file is taken to be unchanged. Another index file
    // copied, restored or written in its place with the same size and time still has
    // another change time or inode.
    bool SameStamp(const IndexFileMark& other) const {
        return size == other.size && modifiedNs == other.modifiedNs &&
               changedNs == other.changedNs && inode == other.inode && device == other.device;
    }
};

// The mark of the index file at path (its stamp, and its checksum when withChecksum);
// false when it cannot be read.
bool MarkIndexFile(const std::string& path, IndexFileMark& mark, bool withChecksum);

// What the lists of found files show of one file, with the stamp the file had when it
// was read.
struct StoredHead {
    bool read = false;
    FileStamp stamp;
    FoundHead head;

    // Whether it was read from the file as stamp shows it now: a file rewritten with its
    // modification time put back, or another file of the same size and time, has another
    // change time or inode.
    bool Fits(const FileStamp& now) const { return read && stamp == now; }
};

// The checksum of one data-file row, from its nonzero values in column order.
// The checksum of the bytes: per value its column (4 bytes, little-endian) and the value.
class RowChecksum {
public:
    void Add(std::uint32_t column, std::uint8_t value) {
        if (used_ + 5 > kPiece)
            Flush();
        for (int i = 0; i < 4; ++i)
            piece_[used_++] = static_cast<char>(column >> (8 * i));
        piece_[used_++] = static_cast<char>(value);
    }
    std::uint64_t Digest();
    void Clear();

private:
    static constexpr std::size_t kPiece = 4095; // whole values only
    void Flush();

    char piece_[kPiece];
    std::size_t used_ = 0;
    Checksum checksum_;
};

// RowChecksum of a whole row of bytes.
std::uint64_t RowChecksumOf(const std::uint8_t* row, std::size_t width);

struct CompanionParts {
    bool madeBySearch = false; // made from the index text, not by the index run
    IndexFileMark index;
    std::uint64_t textLength = 0;
    std::string_view title;
    std::vector<std::string_view> files;
    // (word, row) in ascending byte order of word.
    std::vector<std::pair<std::string_view, std::uint32_t>> lexicon;
    std::vector<std::uint64_t> rowChecks; // by row - 1, or empty
    std::vector<StoredHead> heads;        // one per file, or empty
    std::string_view topFolder;           // the index run's; empty for a search's
};

// The bytes of a companion; "" when the parts do not fit the layout (a section of 4 GiB
// or more).
std::string BuildCompanion(const CompanionParts& parts);

// Whether the file at companionPath is a whole, undamaged companion that an index run
// wrote (with its row checks) for the index file at indexFile as it is now (its whole
// stamp).
bool CompanionBelongsTo(const std::string& companionPath, const std::string& indexFile);

// The bytes of companion (a whole, undamaged one) with the index file's mark replaced:
// for an index file copied or restored with other times.
std::string RestampCompanion(std::string_view companion, const IndexFileMark& index);

// A companion read in place: its bytes must outlive it.
class Companion {
public:
    // The body's sections, in their order.
    enum Section {
        kTitle,
        kFileEnds,
        kFilePaths,
        kWordEnds,
        kWords,
        kWordIds,
        kRowChecks,
        kHeads,
        kHeadTexts,
        kTopFolder,
        kSections
    };

    // Reads bytes; false (and an empty companion) when they are not a whole companion of
    // this format with an undamaged header, block checks and section table.
    bool Parse(std::string_view bytes);
    // Checks every block; false when one is damaged.
    bool Verify() const;
    // Whether a block read since Parse was damaged.
    bool Damaged() const { return damaged_; }

    // Whether a search made it from the index text (CompanionParts::madeBySearch).
    bool MadeBySearch() const { return madeBySearch_; }
    const IndexFileMark& Index() const { return index_; }
    std::uint64_t TextLength() const { return textLength_; }
    std::uint32_t NumFiles() const { return numFiles_; }
    std::uint32_t NumWords() const { return numWords_; }
    std::string_view Title() const;
    // The folder the index run read ("" in a companion a search made).
    std::string_view TopFolder() const;

    // The relative path of file i (0-based, below NumFiles()).
    std::string_view File(std::size_t i) const;
    // Lexicon word k (0-based, below NumWords()) and its row.
    std::string_view Word(std::size_t k) const;
    std::uint32_t WordRow(std::size_t k) const;
    // The first k whose word is not below word (NumWords() when none).
    std::size_t LowerBound(std::string_view word) const;

    bool HasRowChecks() const { return !section_[kRowChecks].empty(); }
    // The checksum of data-file row `row` (1-based, at most NumWords()).
    std::uint64_t RowCheck(std::uint32_t row) const;

    // The head of file i as it was read, with the file's stamp then; false when it was not.
    bool Head(std::size_t i, StoredHead& head) const;

private:
    enum BlockState : std::uint8_t { kUnread, kSound, kDamaged };

    bool Fail();
    // length bytes from at within a piece of the body, once their blocks are checked; empty
    // when they do not lie in it or a block is damaged.
    std::string_view Span(std::string_view within, std::size_t at, std::size_t length) const;
    // The little-endian number at `at` in a section; 0 when it cannot be read.
    std::uint64_t Fixed(int section, std::size_t at, int bytes) const;
    std::string_view Piece(int ends, int texts, std::size_t i) const;

    std::string_view body_, blockChecks_;
    mutable std::vector<std::uint8_t> blockState_;
    mutable bool damaged_ = false;
    bool madeBySearch_ = false;
    IndexFileMark index_;
    std::uint64_t textLength_ = 0;
    std::uint32_t numFiles_ = 0;
    std::uint32_t numWords_ = 0;
    std::string_view section_[kSections];
};

} // namespace trovella
