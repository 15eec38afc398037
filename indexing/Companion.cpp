/*
 * Builds, reads and checks the companion file of an index. BuildCompanion writes the sections into
 * one buffer and fills the section table as each section ends. It then writes a header whose last
 * field checksums its first 96 bytes, and appends one checksum per 4 KiB body block.
 * Companion::Parse checks the header, the run of block checks and the section table, and keeps
 * views into the caller's bytes. Every later accessor reads through Span, which checks each body
 * block the first time it is touched and remembers the result. Values from a damaged block read as
 * 0 or empty and set Damaged().
 */
#include "indexing/Companion.h"

#include "base/ByteCoding.h"
#include "base/FileStamp.h"
#include "base/Hashing.h"
#include "base/MappedFile.h"
#include "base/RegularFile.h"

#include <algorithm>

namespace trovella {

namespace {

constexpr std::string_view kMagic = "TRVLCOMP";
// 2: the index file's and each head's whole stamp, and the index run's top folder. A
// companion of another format is not read: the next search or run makes it anew.
constexpr std::uint32_t kFormat = 2;
// kHeaderFields is 96: the header up to its own checksum, the part that checksum covers.
constexpr std::size_t kHeaderSize = kCompanionHeaderSize;
constexpr std::size_t kHeaderFields = kHeaderSize - 8;
// Who made a companion: the index run, or a search from the index text.
constexpr std::uint32_t kMadeByRun = 0;
constexpr std::uint32_t kMadeBySearch = 1;
// Ten (offset, length) pairs of 8 bytes each: a table of 160 bytes at the body's start.
constexpr std::size_t kTableSize = Companion::kSections * 16;
// Five 8-byte stamp fields (40 bytes), three 4-byte text ends and 4 zero bytes.
constexpr std::size_t kHeadRecord = 56;
// The body is checked in blocks of this size, each when it is first read: a search reads
// a small part of a large companion.
constexpr std::size_t kBlock = 4096;
constexpr std::string_view kDataMark = "_data.trvl";

// Appends the end of each text (4 bytes, counted from the first) and then, with
// AppendTexts, the texts; false when they reach 4 GiB.
template <class Texts, class Get> bool AppendEnds(std::string& out, const Texts& texts, Get get) {
    // Ends are cumulative. For texts "ab" and "cde" this writes 2 and then 5, so text i runs from
    // end i-1 (0 for the first) to end i.
    std::uint64_t end = 0;
    for (const auto& t : texts) {
        end += get(t).size();
        if (end > UINT32_MAX)
            return false;
        PutFixed(out, end, 4);
    }
    return true;
}

// The index file's mark as the header holds it.
void PutMark(std::string& out, const IndexFileMark& mark) {
    PutFixed(out, mark.size, 8);
    PutFixed(out, static_cast<std::uint64_t>(mark.modifiedNs), 8);
    PutFixed(out, static_cast<std::uint64_t>(mark.changedNs), 8);
    PutFixed(out, mark.inode, 8);
    PutFixed(out, mark.device, 8);
    PutFixed(out, mark.checksum, 8);
}

template <class Texts, class Get> void AppendTexts(std::string& out, const Texts& texts, Get get) {
    for (const auto& t : texts)
        out.append(get(t));
}

} // namespace

std::string CompanionPathFor(const std::string& dataFile) {
    if (dataFile.size() < kDataMark.size() ||
        dataFile.compare(dataFile.size() - kDataMark.size(), kDataMark.size(), kDataMark) != 0)
        return "";
    return dataFile.substr(0, dataFile.size() - kDataMark.size()) + "_companion.trvl";
}

// Fills only the stamp when withChecksum is false, leaving checksum 0; otherwise reads the whole
// file and hashes it.
bool MarkIndexFile(const std::string& path, IndexFileMark& mark, bool withChecksum) {
    FileStamp stamp;
    if (!StampFile(path, stamp))
        return false;
    mark.size = static_cast<std::uint64_t>(stamp.size);
    mark.modifiedNs = stamp.modifiedNs;
    mark.changedNs = stamp.changedNs;
    mark.inode = stamp.inode;
    mark.device = stamp.device;
    mark.checksum = 0;
    if (!withChecksum)
        return true;
    // As a regular file only: a FIFO put in its place must not hold the search up.
    std::string bytes;
    // A size that differs from the stamp means the file changed between the stamp and the read, so
    // the mark would not describe one state.
    if (!ReadRegularFile(path, bytes).ok() || bytes.size() != mark.size)
        return false;
    Checksum checksum;
    checksum.Update(bytes);
    mark.checksum = checksum.Digest();
    return true;
}

// Hashes the buffered bytes and empties the buffer; Add calls it before a 5-byte value would
// overflow the piece.
void RowChecksum::Flush() {
    checksum_.Update(std::string_view(piece_, used_));
    used_ = 0;
}

// Flushes first, so values still buffered are counted.
std::uint64_t RowChecksum::Digest() {
    Flush();
    return checksum_.Digest();
}

void RowChecksum::Clear() {
    used_ = 0;
    checksum_.Reset();
}

// Skips zero bytes, so a row's checksum depends only on its nonzero columns and their values.
std::uint64_t RowChecksumOf(const std::uint8_t* row, std::size_t width) {
    RowChecksum check;
    for (std::size_t k = 0; k < width; ++k)
        if (row[k] != 0)
            check.Add(static_cast<std::uint32_t>(k), row[k]);
    return check.Digest();
}

std::string BuildCompanion(const CompanionParts& parts) {
    // Counts must fit the 4-byte header fields, and heads and row checks must each be empty or
    // have one entry per file or word; otherwise no companion is built.
    if (parts.files.size() > UINT32_MAX || parts.lexicon.size() > UINT32_MAX ||
        (!parts.heads.empty() && parts.heads.size() != parts.files.size()) ||
        (!parts.rowChecks.empty() && parts.rowChecks.size() != parts.lexicon.size()))
        return "";
    // Written in one buffer: the header and the section table are filled in at the end.
    std::string out(kHeaderSize + kTableSize, '\0');
    std::size_t section = 0;
    std::size_t start = out.size();
    // Records the section just written as an offset from the body's start (after the header) and a
    // length, then starts the next section.
    const auto endSection = [&] {
        StoreFixed(out, kHeaderSize + 16 * section, start - kHeaderSize, 8);
        StoreFixed(out, kHeaderSize + 16 * section + 8, out.size() - start, 8);
        ++section;
        start = out.size();
    };
    const auto same = [](std::string_view t) { return t; };
    const auto word = [](const auto& w) { return w.first; };
    out.append(parts.title);
    endSection();
    if (!AppendEnds(out, parts.files, same))
        return "";
    endSection();
    AppendTexts(out, parts.files, same);
    endSection();
    if (!AppendEnds(out, parts.lexicon, word))
        return "";
    endSection();
    AppendTexts(out, parts.lexicon, word);
    endSection();
    for (const auto& w : parts.lexicon)
        PutFixed(out, w.second, 4);
    endSection();
    for (const std::uint64_t check : parts.rowChecks)
        PutFixed(out, check, 8);
    endSection();
    std::uint64_t end = 0;
    for (const StoredHead& h : parts.heads) {
        // An unread head stores all ones, which Head reads back as size -1.
        PutFixed(out, h.read ? static_cast<std::uint64_t>(h.stamp.size) : UINT64_MAX, 8);
        PutFixed(out, static_cast<std::uint64_t>(h.stamp.modifiedNs), 8);
        PutFixed(out, static_cast<std::uint64_t>(h.stamp.changedNs), 8);
        PutFixed(out, h.stamp.inode, 8);
        PutFixed(out, h.stamp.device, 8);
        // The ends run on across every head, not per head, because all head texts share one
        // section.
        for (const std::string* t : {&h.head.title, &h.head.firstText, &h.head.description}) {
            end += t->size();
            if (end > UINT32_MAX)
                return "";
            PutFixed(out, end, 4);
        }
        PutFixed(out, 0, 4);
    }
    endSection();
    for (const StoredHead& h : parts.heads)
        out.append(h.head.title).append(h.head.firstText).append(h.head.description);
    endSection();
    out.append(parts.topFolder);
    endSection();

    // The body includes the section table, so Parse can require bodyLength to be at least its
    // size.
    const std::size_t bodyLength = out.size() - kHeaderSize;
    std::string checks;
    // For a 5000-byte body this gives two checks: one over bytes 0 to 4095 and one over the last
    // 904 bytes, since substr stops at the buffer's end.
    for (std::size_t at = 0; at < bodyLength; at += kBlock)
        PutFixed(checks, Checksum64(std::string_view(out).substr(kHeaderSize + at, kBlock)), 8);
    std::string header(kMagic);
    PutFixed(header, kFormat, 4);
    PutFixed(header, parts.madeBySearch ? kMadeBySearch : kMadeByRun, 4);
    PutMark(header, parts.index);
    PutFixed(header, parts.textLength, 8);
    PutFixed(header, parts.files.size(), 4);
    PutFixed(header, parts.lexicon.size(), 4);
    PutFixed(header, bodyLength, 8);
    PutFixed(header, Checksum64(checks), 8);
    PutFixed(header, Checksum64(header), 8);
    // Placed last because the header holds bodyLength and the checksum of the block checks, which
    // exist only once the body is complete.
    out.replace(0, kHeaderSize, header);
    out += checks;
    return out;
}

bool CompanionBelongsTo(const std::string& companionPath, const std::string& indexFile) {
    MappedFile file;
    Companion companion;
    IndexFileMark now;
    // The checks run in order and stop at the first failure. The index file is stamped without a
    // checksum, so its stamp alone decides whether the companion still fits.
    return file.Open(companionPath, kMaxCompanionSize, false).ok() &&
           companion.Parse(file.Bytes()) && companion.Verify() && !companion.MadeBySearch() &&
           companion.HasRowChecks() && MarkIndexFile(indexFile, now, false) &&
           now.SameStamp(companion.Index());
}

// The caller must pass at least a whole header. Bytes 0 to 15 (magic, format, maker) are kept and
// the 48-byte mark is replaced. Bytes 64 to 95 (text length, counts, body length, block-check
// checksum) are kept, and a new header checksum is appended.
std::string RestampCompanion(std::string_view companion, const IndexFileMark& index) {
    // Only the header changes: the checksums of the body and of its blocks stay, and so
    // does who made it.
    std::string out(companion.substr(0, kMagic.size() + 8));
    PutMark(out, index);
    out += companion.substr(out.size(), kHeaderFields - out.size());
    PutFixed(out, Checksum64(out), 8);
    out += companion.substr(kHeaderSize);
    return out;
}

// Reset first, so a failed parse leaves no views from earlier bytes.
bool Companion::Parse(std::string_view bytes) {
    *this = Companion();
    if (bytes.size() < kHeaderSize || bytes.substr(0, kMagic.size()) != kMagic)
        return false;
    // The 96 bytes after the magic: the fields read below, ending with the header checksum.
    ByteReader r(bytes.substr(kMagic.size(), kHeaderSize - kMagic.size()));
    if (r.Fixed(4) != kFormat)
        return false;
    const std::uint64_t maker = r.Fixed(4);
    if (maker != kMadeByRun && maker != kMadeBySearch)
        return false;
    IndexFileMark index;
    index.size = r.Fixed(8);
    index.modifiedNs = static_cast<std::int64_t>(r.Fixed(8));
    index.changedNs = static_cast<std::int64_t>(r.Fixed(8));
    index.inode = r.Fixed(8);
    index.device = r.Fixed(8);
    index.checksum = r.Fixed(8);
    const std::uint64_t textLength = r.Fixed(8);
    const auto numFiles = static_cast<std::uint32_t>(r.Fixed(4));
    const auto numWords = static_cast<std::uint32_t>(r.Fixed(4));
    const std::uint64_t bodyLength = r.Fixed(8);
    const std::uint64_t checksChecksum = r.Fixed(8);
    const std::uint64_t headerChecksum = r.Fixed(8);
    // Besides the header checksum, the body must hold at least the section table and fit within
    // the bytes given.
    if (!r.ok() || headerChecksum != Checksum64(bytes.substr(0, kHeaderFields)) ||
        bodyLength < kTableSize || bodyLength > bytes.size() - kHeaderSize)
        return false;
    // Rounds up. A body of 4097 bytes has 2 blocks, so exactly 16 bytes of block checks must
    // follow it.
    const std::uint64_t blocks = (bodyLength + kBlock - 1) / kBlock;
    if ((bytes.size() - kHeaderSize - bodyLength) != 8 * blocks)
        return false;
    body_ = bytes.substr(kHeaderSize, static_cast<std::size_t>(bodyLength));
    blockChecks_ = bytes.substr(kHeaderSize + static_cast<std::size_t>(bodyLength));
    if (Checksum64(blockChecks_) != checksChecksum)
        return false;
    blockState_.assign(static_cast<std::size_t>(blocks), kUnread);

    // Table entries are read through Span, so the blocks holding the table are checked before
    // their offsets are trusted.
    for (int s = 0; s < Companion::kSections; ++s) {
        const std::string_view entry = Span(body_, static_cast<std::size_t>(s) * 16, 16);
        if (entry.empty())
            return Fail();
        const std::uint64_t at = LoadFixed(entry, 0, 8);
        const std::uint64_t length = LoadFixed(entry, 8, 8);
        // Sections must start after the table and end inside the body; a length test that
        // subtracts avoids overflow in at + length.
        if (at < kTableSize || at > body_.size() || length > body_.size() - at)
            return Fail();
        section_[s] = body_.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
    }
    // count*each cannot overflow: count is at most 2^32 and each is at most 56.
    const auto sized = [&](Section s, std::uint64_t count, std::uint64_t each, bool mayBeEmpty) {
        return section_[s].size() == count * each || (mayBeEmpty && section_[s].empty());
    };
    // Row checks and heads may be empty; the title, text sections and top folder have no fixed
    // size.
    if (!sized(kFileEnds, numFiles, 4, false) || !sized(kWordEnds, numWords, 4, false) ||
        !sized(kWordIds, numWords, 4, false) || !sized(kRowChecks, numWords, 8, true) ||
        !sized(kHeads, numFiles, kHeadRecord, true))
        return Fail();
    madeBySearch_ = maker == kMadeBySearch;
    index_ = index;
    textLength_ = textLength;
    numFiles_ = numFiles;
    numWords_ = numWords;
    return true;
}

// Clears everything, so a rejected companion reads as empty.
bool Companion::Fail() {
    *this = Companion();
    return false;
}

// within must be a view into body_: its offset in the body comes from the pointer difference, and
// that offset finds the blocks to check.
std::string_view Companion::Span(std::string_view within, std::size_t at,
                                 std::size_t length) const {
    if (at > within.size() || length > within.size() - at)
        return {};
    const auto start = static_cast<std::size_t>(within.data() - body_.data()) + at;
    // Checks each block that the range overlaps. At start 4000 with length 200, blocks 0 and 1 are
    // checked.
    for (std::size_t b = start / kBlock; b < blockState_.size() && b * kBlock < start + length;
         ++b) {
        // A block is hashed at most once; later reads use the stored verdict.
        if (blockState_[b] == kUnread)
            blockState_[b] =
                Checksum64(body_.substr(b * kBlock, kBlock)) == LoadFixed(blockChecks_, 8 * b, 8)
                    ? kSound
                    : kDamaged;
        // damaged_ stays set for the companion's life, so callers can learn that an earlier value
        // was read from a bad block.
        if (blockState_[b] == kDamaged) {
            damaged_ = true;
            return {};
        }
    }
    return within.substr(at, length);
}

// A span that fails reads as 0, which cannot be told from a stored 0 except through Damaged().
std::uint64_t Companion::Fixed(int section, std::size_t at, int bytes) const {
    const std::string_view span = Span(section_[section], at, static_cast<std::size_t>(bytes));
    return span.empty() ? 0 : LoadFixed(span, 0, bytes);
}

// A span over the whole body checks every block; an empty body has no blocks to check.
bool Companion::Verify() const {
    return !Span(body_, 0, body_.size()).empty() || body_.empty();
}

std::string_view Companion::Title() const {
    return Span(section_[kTitle], 0, section_[kTitle].size());
}

std::string_view Companion::TopFolder() const {
    return Span(section_[kTopFolder], 0, section_[kTopFolder].size());
}

// Ends 3 and 7 make piece 1 bytes 3 to 6 (4 bytes). Piece 0 starts at 0 because no end comes
// before it.
std::string_view Companion::Piece(int ends, int texts, std::size_t i) const {
    const std::uint64_t begin = i == 0 ? 0 : Fixed(ends, 4 * (i - 1), 4);
    const std::uint64_t end = Fixed(ends, 4 * i, 4);
    if (begin > end)
        return {}; // a damaged end: the checksums make this a crafted file, not a bad disk
    return Span(section_[texts], static_cast<std::size_t>(begin),
                static_cast<std::size_t>(end - begin));
}

std::string_view Companion::File(std::size_t i) const {
    return i < numFiles_ ? Piece(kFileEnds, kFilePaths, i) : std::string_view();
}

std::string_view Companion::Word(std::size_t k) const {
    return k < numWords_ ? Piece(kWordEnds, kWords, k) : std::string_view();
}

std::uint32_t Companion::WordRow(std::size_t k) const {
    return k < numWords_ ? static_cast<std::uint32_t>(Fixed(kWordIds, 4 * k, 4)) : 0;
}

// A binary search that relies on the words being stored in ascending byte order; string_view
// comparison is byte-wise. A word from a damaged block reads empty.
std::size_t Companion::LowerBound(std::string_view word) const {
    std::size_t low = 0, high = numWords_;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (Word(mid) < word)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// Rows are 1-based, so row r is entry r-1. Without row checks, or out of range, the result is 0.
std::uint64_t Companion::RowCheck(std::uint32_t row) const {
    if (!HasRowChecks() || row == 0 || row > numWords_)
        return 0;
    return Fixed(kRowChecks, 8 * (static_cast<std::size_t>(row) - 1), 8);
}

bool Companion::Head(std::size_t i, StoredHead& stored) const {
    stored = StoredHead{};
    if (section_[kHeads].empty() || i >= numFiles_)
        return false;
    const std::size_t at = i * kHeadRecord;
    FileStamp& stamp = stored.stamp;
    // Offsets within a record: size 0, modified 8, changed 16, inode 24, device 32, text ends from
    // 40.
    stamp.size = static_cast<std::int64_t>(Fixed(kHeads, at, 8));
    stamp.modifiedNs = static_cast<std::int64_t>(Fixed(kHeads, at + 8, 8));
    stamp.changedNs = static_cast<std::int64_t>(Fixed(kHeads, at + 16, 8));
    stamp.inode = Fixed(kHeads, at + 24, 8);
    stamp.device = Fixed(kHeads, at + 32, 8);
    // Size -1 marks a head that was not read. damaged_ catches stamp fields that read as 0 from a
    // bad block.
    if (stamp.size < 0 || damaged_)
        return false;
    constexpr std::size_t kEnds = 40;
    FoundHead& head = stored.head;
    // The previous record's third end (its description's end) is where this file's texts begin.
    std::uint64_t begin = i == 0 ? 0 : Fixed(kHeads, at - kHeadRecord + kEnds + 8, 4);
    std::string* parts[] = {&head.title, &head.firstText, &head.description};
    for (int p = 0; p < 3; ++p) {
        const std::uint64_t end = Fixed(kHeads, at + kEnds + 4 * static_cast<std::size_t>(p), 4);
        if (begin > end)
            return false;
        const std::string_view text = Span(section_[kHeadTexts], static_cast<std::size_t>(begin),
                                           static_cast<std::size_t>(end - begin));
        // An empty span with a nonzero length means Span failed, not that the text is empty.
        if (damaged_ || (text.empty() && end > begin))
            return false;
        parts[p]->assign(text);
        begin = end;
    }
    stored.read = true;
    return true;
}

} // namespace trovella
