/*
 * Carries per-file results from one index run to the next, keyed by path and stamp. Load reads the
 * whole last store into loaded_, and Parse checks it and builds previous_ and the word table
 * previousWords_. Recall, RecallDocument, HasWords and ReplayWords answer from that store.
 * Remember, RememberDocument and KeepWords fill next_, with KeepWords streaming word pairs to a
 * temporary file. Save appends the word table and records, writes the header at offset 0 over its
 * zero placeholder and moves the file into place. A store can be saved once only.
 */
#include "indexing/RunStore.h"

#include "base/ByteCoding.h"
#include "base/FileSystemQueries.h"
#include "base/Hashing.h"
#include "base/ReplaceFile.h"
#include "indexing/TextFileCheck.h"

#include <fstream>
#include <new>

namespace trovella {

namespace {

// The header: magic, format, the lengths of the words and of the whole body, and the
// body's checksum. The body holds the files' words, one file after the other, then
// the key, the outputs, the word table and the files' records.
constexpr std::string_view kMagic = "TRVLSTOR";
constexpr std::uint32_t kFormat = 2;
// Magic 8, format 4, words length 8, body length 8 and checksum 8: 36 bytes.
constexpr std::size_t kHeaderSize = 8 + 4 + 8 + 8 + 8;
// A store larger than this is not read (one for 30,000 files takes some 30 MB).
constexpr std::streamoff kMaxStoreSize = std::streamoff{1} << 30;
// Words are written in pieces of about this size.
constexpr std::size_t kWordsPiece = std::size_t{1} << 20;

// The field order must match ReadStamp.
void PutStamp(std::string& out, const FileStamp& s) {
    PutSigned(out, s.size);
    PutSigned(out, s.modifiedNs);
    PutSigned(out, s.changedNs);
    PutNumber(out, s.inode);
    PutNumber(out, s.device);
}

FileStamp ReadStamp(ByteReader& r) {
    FileStamp s;
    s.size = r.Signed();
    s.modifiedNs = r.Signed();
    s.changedNs = r.Signed();
    s.inode = r.Number();
    s.device = r.Number();
    return s;
}

// Whether words holds whole (id, count) pairs with ids 1..wordCount and counts 1..255.
bool ValidWords(std::string_view words, std::uint64_t wordCount) {
    // Each pair is a varint id and one count byte. A truncated pair leaves the reader not ok,
    // which rejects the words.
    ByteReader r(words);
    while (!r.AtEnd()) {
        const std::uint64_t id = r.Number();
        const std::uint8_t count = r.Byte();
        if (!r.ok() || id == 0 || id > wordCount || count == 0)
            return false;
    }
    return true;
}

// The header's checksum: of its other fields and of the body's checksum, so that a
// damaged length is caught as surely as a damaged body.
std::uint64_t HeaderChecksum(std::string_view fields, std::uint64_t bodyChecksum) {
    // The checksum is taken over the other header bytes followed by the 8-byte body checksum.
    std::string bytes(fields);
    PutFixed(bytes, bodyChecksum, 8);
    return Checksum64(bytes);
}

// Bits of a record's flags byte.
constexpr std::uint8_t kChecked = 1;
constexpr std::uint8_t kHasWords = 2;

} // namespace

// start_ is taken here and becomes the reference time for the settle test in Save.
RunStore::RunStore(std::string path, std::string key, std::chrono::nanoseconds settle)
    : path_(std::move(path)), key_(std::move(key)), settle_(settle),
      start_(std::chrono::system_clock::now()) {}

RunStore::~RunStore() {
    nextOut_.reset(); // closed before the guard removes the unfinished file
}

std::string RunStore::PathFor(const std::string& indexFilePath) {
    // Names the store after a hex 64-bit FNV-1a hash of the index file path, so each index file
    // has its own store.
    return GetCacheFilePath(HexOf(Fnv1a64(indexFilePath)) + ".store", "Quillon Systems/runs");
}

bool RunStore::Load() {
    // Opening at the end makes tellg report the file size.
    std::ifstream in(path_, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    // A store's length is in its header: anything else is not read at all.
    const std::streamoff size = in.tellg();
    std::string header(kHeaderSize, '\0');
    if (size < static_cast<std::streamoff>(kHeaderSize) || size > kMaxStoreSize || !in.seekg(0) ||
        !in.read(header.data(), kHeaderSize))
        return false;
    ByteReader r(header);
    // Skips magic, format and words length to reach the body length, which is checked before the
    // whole file is allocated.
    r.Bytes(kMagic.size() + 4 + 8);
    if (r.Fixed(8) != static_cast<std::uint64_t>(size) - kHeaderSize)
        return false;
    try {
        // The file is at most 1 GiB. An allocation failure means no store, not a crash.
        std::string bytes(static_cast<std::size_t>(size), '\0');
        in.seekg(0);
        if (!in.read(bytes.data(), size))
            return false;
        return LoadBytes(std::move(bytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool RunStore::LoadBytes(std::string bytes) {
    loaded_ = std::move(bytes);
    bool parsed = false;
    try {
        parsed = Parse();
    } catch (const std::bad_alloc&) {
        parsed = false;
    }
    // A failed parse clears every parsed field, so the object acts as if no store existed.
    if (!parsed) {
        loaded_.clear();
        previous_.clear();
        previousWords_.clear();
        hasLastOutputs_ = false;
        return false;
    }
    // One entry per previous word id, index 0 included. A 0 entry means that word has not been
    // interned in this run yet.
    remap_.assign(previousWords_.size(), 0);
    return true;
}

bool RunStore::Parse() {
    ByteReader header(loaded_);
    if (header.Bytes(kMagic.size()) != kMagic || header.Fixed(4) != kFormat)
        return false;
    const std::uint64_t wordsLength = header.Fixed(8);
    const std::uint64_t length = header.Fixed(8);
    const std::uint64_t checksum = header.Fixed(8);
    // The stated body length must match the bytes read, and the words must lie inside the body.
    if (!header.ok() || length != loaded_.size() - kHeaderSize || wordsLength > length)
        return false;
    const std::string_view body = std::string_view(loaded_).substr(kHeaderSize);
    // The first 28 header bytes, followed by the body checksum, must reproduce the stored
    // checksum. This catches a damaged length field as well as a damaged body.
    if (HeaderChecksum(std::string_view(loaded_).substr(0, kHeaderSize - 8), Checksum64(body)) !=
        checksum)
        return false;
    const std::string_view words = body.substr(0, static_cast<std::size_t>(wordsLength));

    ByteReader r(body.substr(words.size()));
    // A store written under another key is not used.
    if (r.Text() != key_)
        return false;
    hasLastOutputs_ = r.Byte() != 0;
    if (hasLastOutputs_) {
        lastOutputs_.index = ReadStamp(r);
        lastOutputs_.data = ReadStamp(r);
        lastOutputs_.fingerprint = r.Fixed(8);
        lastOutputs_.distinctWords = r.Number();
    }
    // Every word takes 2 bytes at least, every record 12: a count beyond that is damage.
    const std::uint64_t wordCount = r.Number();
    if (!r.ok() || wordCount > body.size() / 2)
        return false;
    previousWords_.reserve(static_cast<std::size_t>(wordCount) + 1);
    // An empty entry at index 0 lets stored word ids index the table directly.
    previousWords_.emplace_back();
    // The loop stops when the reader fails, and the r.ok() check after it rejects the store.
    for (std::uint64_t i = 0; i < wordCount && r.ok(); ++i)
        previousWords_.push_back(r.Text());
    const std::uint64_t records = r.Number();
    if (!r.ok() || records > body.size() / 12)
        return false;
    // The files' words never overlap: together they fit in the words, each checked once.
    std::uint64_t wordsChecked = 0;
    previous_.reserve(static_cast<std::size_t>(records));
    for (std::uint64_t i = 0; i < records && r.ok(); ++i) {
        const std::string_view path = r.Text();
        Record record;
        record.stamp = ReadStamp(r);
        const std::uint8_t flags = r.Byte();
        record.checked = (flags & kChecked) != 0;
        record.type.lineMode = static_cast<std::int8_t>(r.Byte());
        const std::uint8_t encoding = r.Byte();
        const std::uint8_t document = r.Byte();
        const std::uint8_t outcome = r.Byte();
        record.reason = std::string(r.Text());
        if (encoding > static_cast<std::uint8_t>(FileEncoding::Utf16Be) ||
            document > static_cast<std::uint8_t>(DocumentKind::Epub) ||
            outcome > static_cast<std::uint8_t>(DocumentOutcome::Unreadable))
            return false;
        record.type.encoding = static_cast<FileEncoding>(encoding);
        record.type.document = static_cast<DocumentKind>(document);
        record.document = static_cast<DocumentOutcome>(outcome);
        record.hasWords = (flags & kHasWords) != 0;
        if (record.hasWords) {
            const std::uint64_t at = r.Number();
            const std::uint64_t count = r.Number();
            wordsChecked += count;
            // The checks are ordered to avoid overflow: at is bounded first, then count against
            // the room left after at.
            if (at > words.size() || count > words.size() - at || wordsChecked > words.size() ||
                !ValidWords(
                    words.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(count)),
                    wordCount))
                return false;
            // In the file, positions count from the start of the words. In memory they count from
            // the start of loaded_, hence the header size is added.
            record.wordsAt = kHeaderSize + static_cast<std::size_t>(at);
            record.wordsLength = static_cast<std::size_t>(count);
        }
        // A path that appears twice rejects the whole store.
        if (!previous_.emplace(std::string(path), std::move(record)).second)
            return false;
    }
    // The records must end exactly at the end of the body.
    return r.ok() && r.AtEnd();
}

const RunStore::Record* RunStore::Previous(const std::string& path, const FileStamp& stamp) const {
    const auto it = previous_.find(path);
    // A record counts only when the whole stamp is equal.
    return it != previous_.end() && it->second.stamp == stamp ? &it->second : nullptr;
}

RunStore::Record& RunStore::Next(const std::string& path, const FileStamp& stamp) {
    // nextPaths_ keeps first-use order, which Save follows. A different stamp discards whatever
    // was recorded for the file's earlier state.
    auto [it, added] = next_.try_emplace(path);
    if (added)
        nextPaths_.push_back(path);
    if (it->second.stamp != stamp) {
        it->second = Record();
        it->second.stamp = stamp;
    }
    return it->second;
}

bool RunStore::Recall(const std::string& path, const FileStamp& stamp, TextFileType& type) {
    const Record* record = Previous(path, stamp);
    // Only checked files that are not documents give back a text type.
    if (!record || !record->checked || record->type.document != DocumentKind::None)
        return false;
    type = record->type;
    Remember(path, stamp, type);
    return true;
}

void RunStore::Remember(const std::string& path, const FileStamp& stamp, const TextFileType& type) {
    // Only what the file's bytes decide: a file that could not be opened or read this
    // time may well be read next time.
    const int result = type.lineMode;
    // Results that do not come from the file's bytes are not kept. An empty result is kept only
    // when the stamp also says size 0.
    if (result == kTextFileMissing || result == kTextFileReadError ||
        (result == kTextFileEmpty && stamp.size != 0))
        return;
    Record& record = Next(path, stamp);
    record.type = type;
    record.checked = true;
}

bool RunStore::RecallDocument(const std::string& path, const FileStamp& stamp,
                              DocumentOutcome& outcome, std::string& reason) const {
    const Record* record = Previous(path, stamp);
    // Unknown means no outcome was recorded.
    if (!record || record->document == DocumentOutcome::Unknown)
        return false;
    outcome = record->document;
    reason = record->reason;
    return true;
}

void RunStore::RememberDocument(const std::string& path, const FileStamp& stamp,
                                DocumentOutcome outcome, const std::string& reason) {
    Record& record = Next(path, stamp);
    record.document = outcome;
    record.reason = reason;
}

bool RunStore::HasWords(const std::string& path, const FileStamp& stamp) const {
    const Record* record = Previous(path, stamp);
    return record && record->hasWords;
}

bool RunStore::ReplayWords(const std::string& path, Lexicon& lexicon) {
    const auto it = previous_.find(path);
    // Looks up the record by path alone, without comparing stamps.
    if (it == previous_.end() || !it->second.hasWords)
        return false;
    // Checked when the store was loaded: whole pairs, ids in range.
    ByteReader r(std::string_view(loaded_).substr(it->second.wordsAt, it->second.wordsLength));
    while (!r.AtEnd()) {
        const std::uint64_t id = r.Number();
        const unsigned count = r.Byte();
        // remap_ translates a stored id to this run's id. A word with stored id 7 that is first
        // interned as id 3 is interned once, and every later replayed file reuses 3.
        Lexicon::Id& now = remap_[static_cast<std::size_t>(id)];
        if (now == 0)
            now = lexicon.Intern(previousWords_[static_cast<std::size_t>(id)]);
        lexicon.RecordOccurrencesOf(now, count);
    }
    return true;
}

void RunStore::KeepWords(const std::string& path, const Lexicon& lexicon) {
    const auto it = next_.find(path);
    // Only files that already have a record in next_ keep words. If the temporary file cannot be
    // started, the words are dropped.
    if (it == next_.end() || !StartNextFile())
        return;
    Record& record = it->second;
    record.hasWords = true;
    // The offset counts from the start of the words in the file, both flushed and buffered.
    record.wordsAt = static_cast<std::size_t>(wordsWritten_ + words_.size());
    for (const Lexicon::Id id : lexicon.CurrentFileIds()) {
        // Same pair format that ValidWords checks on load.
        PutNumber(words_, id);
        words_ += static_cast<char>(lexicon.CurrentCount(id));
    }
    record.wordsLength = static_cast<std::size_t>(wordsWritten_ + words_.size()) - record.wordsAt;
    // The buffer is flushed once it reaches 1 MiB.
    if (words_.size() >= kWordsPiece)
        WriteWords();
}

bool RunStore::StartNextFile() {
    // A failure persists, and the temporary file is created at most once.
    if (!nextStatus_.ok() || nextOut_)
        return nextStatus_.ok();
    nextStatus_ = TemporaryFile::Create(RealFileSystem(), path_, nextFile_, nextOut_);
    if (nextStatus_.ok())
        nextStatus_ = nextOut_->Write(std::string(kHeaderSize, '\0').data(), kHeaderSize);
    return nextStatus_.ok();
}

void RunStore::WriteWords() {
    // The running checksum covers the words in write order. Save then adds the rest of the body,
    // so it matches Checksum64(body) on load.
    if (nextStatus_.ok() && !words_.empty()) {
        nextStatus_ = nextOut_->Write(words_.data(), words_.size());
        checksum_.Update(words_);
        wordsWritten_ += words_.size();
    }
    words_.clear();
}

Status RunStore::Save(const Lexicon& lexicon) {
    // Called even when no words were kept, so that a store file always exists.
    if (!StartNextFile()) // also a store without words has a file
        return nextStatus_;
    WriteWords();
    if (!nextStatus_.ok())
        return nextStatus_;

    std::string head;
    head.reserve(64 * nextPaths_.size() + 16 * lexicon.DistinctWordCount());
    PutText(head, key_);
    head += static_cast<char>(hasOutputs_ ? 1 : 0);
    if (hasOutputs_) {
        PutStamp(head, outputs_.index);
        PutStamp(head, outputs_.data);
        PutFixed(head, outputs_.fingerprint, 8);
        PutNumber(head, outputs_.distinctWords);
    }
    // The word table is written in id order, so stored word ids index it on the next load.
    PutNumber(head, lexicon.DistinctWordCount());
    for (Lexicon::Id id = 1; id <= lexicon.DistinctWordCount(); ++id)
        PutText(head, lexicon.Word(id));
    // Files that changed shortly before the run could change again unseen: they are
    // read afresh next time.
    std::vector<const std::string*> kept;
    // Records whose stamp has not settled before start_ are left out.
    for (const std::string& file : nextPaths_)
        if (next_.at(file).stamp.SettledBefore(start_, settle_))
            kept.push_back(&file);
    PutNumber(head, kept.size());
    for (const std::string* file : kept) {
        const Record& record = next_.at(*file);
        PutText(head, *file);
        PutStamp(head, record.stamp);
        head +=
            static_cast<char>((record.checked ? kChecked : 0) | (record.hasWords ? kHasWords : 0));
        head += static_cast<char>(static_cast<std::int8_t>(record.type.lineMode));
        head += static_cast<char>(record.type.encoding);
        head += static_cast<char>(record.type.document);
        head += static_cast<char>(record.document);
        PutText(head, record.reason);
        if (record.hasWords) {
            PutNumber(head, record.wordsAt);
            PutNumber(head, record.wordsLength);
        }
    }
    checksum_.Update(head);
    std::string header(kMagic);
    PutFixed(header, kFormat, 4);
    PutFixed(header, wordsWritten_, 8);
    // The body length is the words plus the part built here, matching what Parse checks against
    // the file size.
    PutFixed(header, wordsWritten_ + head.size(), 8);
    // Same construction as in Parse: the 28 header bytes followed by the digest of the whole body.
    PutFixed(header, HeaderChecksum(header, checksum_.Digest()), 8);
    // A cache: losing it to a crash costs one slower run, so no wait for the disk.
    Status status = nextOut_->Write(head.data(), head.size());
    if (status.ok())
        status = nextOut_->Seek(0);
    if (status.ok())
        status = nextOut_->Write(header.data(), header.size());
    // Close runs even when a write failed, and status.Update combines its result with the earlier
    // status.
    status.Update(nextOut_->Close());
    nextOut_.reset();
    if (status.ok())
        status = nextFile_->MoveTo(path_);
    // Any later Save or KeepWords now fails, because StartNextFile sees a failed status.
    nextStatus_ = status.ok() ? Status::IoError("The store was saved already") : status;
    return status;
}

} // namespace trovella
