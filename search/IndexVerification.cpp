/*
 * Runs the full check of one index through a Verifier that lives for a single call. Run reads the
 * index file first and, only when that succeeds, checks the data file and then the companion, and
 * each step adds to the same result. Fault records a finding and sets the flag that Run turns into
 * sound. Found records what was in order. Unproven records why the index cannot be proven whole
 * without counting as a fault. The index text read first (its header, length and row checksums) is
 * what the data file rows and the companion are held against, and CheckDataFile chooses the data
 * file path that CheckCompanion then uses.
 */
#include "search/IndexVerification.h"

#include "base/Codec1252.h"
#include "base/FileSystemQueries.h"
#include "base/Hashing.h"
#include "base/MappedFile.h"
#include "base/NumberFormat.h"
#include "base/RegularFile.h"
#include "indexing/Companion.h"
#include "indexing/DataFile.h"
#include "indexing/IndexTextReader.h"
#include "search/IndexLoading.h"

#include <fstream>

namespace trovella {

namespace {

// What the index text holds: the header, and the checksum of every row.
struct IndexText {
    IndexContents contents;
    std::uint64_t length = 0;
    // Its size is the number of lexicon rows, and CheckDataFile uses that size as the word count.
    std::vector<std::uint64_t> rowChecks; // by row - 1
};

class Verifier {
public:
    explicit Verifier(const std::string& indexFile) : indexFile_(indexFile) {}

    // The data file and companion checks need index_, so they run only after a full read; every
    // false return of ReadIndex has already recorded a Fault, so sound is then false.
    IndexVerification Run() {
        if (ReadIndex()) {
            CheckDataFile();
            CheckCompanion();
        }
        out_.sound = !faults_;
        return std::move(out_);
    }

private:
    // Each finding is {fault, unproven, text}; Found sets neither, so it never affects sound.
    void Found(std::string text) { out_.findings.push_back({false, false, std::move(text)}); }
    void Fault(std::string text) {
        out_.findings.push_back({true, false, std::move(text)});
        faults_ = true;
    }
    // Why the index file cannot be proven whole; why is what the companion is not.
    void Unproven(const std::string& why) {
        // Unlike Fault, this leaves faults_ untouched: an index can be sound and still not proven.
        out_.findings.push_back(
            {false, true,
             "The index file cannot be proven whole: " + why +
                 ". Without the companion file its index run wrote, a damaged byte that leaves "
                 "the index text well-formed can change a word or an occurrence unseen. Index "
                 "again to have one, and keep it with the index and data files."});
    }

    // The index file, decompressed and read to its last row; false when it cannot be.
    bool ReadIndex() {
        // The name, the kind of file system entry and its existence are checked before any
        // decompression, so each failure gets its own message.
        if (!IsIndexFileName(indexFile_)) {
            Fault("Index file names must end in '_index.trvl'.");
            return false;
        }
        if (const std::string kind = NotRegularFileKind(indexFile_); !kind.empty()) {
            Fault(IndexNotAFileText(indexFile_, kind));
            return false;
        }
        if (!FileExists(indexFile_)) {
            Fault("The index file " + indexFile_ + " does not exist.");
            return false;
        }
        // The index is decompressed into a temporary text copy and read whole into memory. The
        // copy is then deleted whatever the outcome, before either status is looked at, so no
        // failing path leaves it behind.
        const std::string copy = TextCopyPathFor(indexFile_);
        std::int32_t code = 0;
        const Status decompressed = DecompressIndexFile(indexFile_, copy, code);
        std::string text;
        Status copied = decompressed;
        if (decompressed.ok())
            copied = ReadRegularFile(copy, text);
        DeleteFileForce(copy, true, true, true);
        // copied only differs from decompressed when decompression succeeded, so this is a read
        // failure of the copy alone.
        if (decompressed.ok() && !copied.ok()) {
            Fault("The index file " + indexFile_ + " cannot be read: " + copied.message());
            return false;
        }
        if (!decompressed.ok()) {
            // A negative code is reported as its number; otherwise the status message is converted
            // from Windows-1252, since finding texts are UTF-8.
            Fault(code < 0 ? "The index file " + indexFile_ + " cannot be decompressed (error " +
                                 std::to_string(code) + "): it is incomplete or corrupted."
                           : Utf8From1252(decompressed.message()));
            return false;
        }
        // The decompressed length is what the data file's stamp and the companion's TextLength are
        // compared against.
        index_.length = text.size();
        if (const Status read = ReadIndexHeader(text, index_.contents, UnsafePaths::Keep);
            !read.ok()) {
            Fault("The index file " + indexFile_ +
                  " cannot be read: " + Utf8From1252(read.message()));
            return false;
        }
        // The number of indexed files is also the byte width of one data-file row.
        const auto width = static_cast<std::uint32_t>(index_.contents.files.size());
        const std::size_t words = index_.contents.lexicon.words.size();
        IndexTextCursor rows(text);
        std::string_view skipped;
        // Skips header lines until the cursor reaches the rows, or the text ends, so ReadRowChecks
        // starts at the first row.
        while (rows.Offset() < index_.contents.rowsOffset && rows.NextLine(skipped)) {
        }
        if (const Status read = ReadRowChecks(rows, words, width, index_.rowChecks); !read.ok()) {
            Fault("The index file " + indexFile_ +
                  " cannot be read: " + Utf8From1252(read.message()));
            return false;
        }
        Found(
            "The index file reads to its last row: " + GroupDigits(static_cast<long long>(width)) +
            " files, " + GroupDigits(static_cast<long long>(words)) + " words.");
        return true;
    }

    // The data file where a search would look for it.
    void CheckDataFile() {
        // Uses the same place a search would: beside the index, or the cached path only when
        // nothing is beside it and the cached file exists.
        dataFile_ = DataFilePathFor(indexFile_);
        if (!FileExists(dataFile_) && FileExists(CachedDataFilePathFor(indexFile_)))
            dataFile_ = CachedDataFilePathFor(indexFile_);
        const std::uint64_t width = index_.contents.files.size();
        const std::uint64_t words = index_.rowChecks.size();
        std::uint64_t need = 0;
        // DataFileNeed gives the size the data file must have for width files and this many rows;
        // false means that size cannot be represented.
        if (!DataFileNeed(width, words, need)) {
            Fault("The index is too large for a data file.");
            return;
        }
        // A missing or empty data file is not a fault, because a search creates it. A mismatched
        // one is a fault.
        switch (trovella::CheckDataFile(dataFile_, need - 4, index_.length)) {
        case DataFileState::Missing:
        case DataFileState::Empty:
            Found("There is no data file: the first search creates it from the index file.");
            return;
        case DataFileState::Mismatch:
            Fault("The data file " + dataFile_ +
                  " does not belong to the index file (its size or stamp differs); the next "
                  "search creates it again.");
            return;
        case DataFileState::Matches:
            break;
        }
        // Rows are read in order, width bytes each. With zero files nothing is read, and every
        // row's checksum is taken of an empty row.
        std::ifstream in(dataFile_, std::ios::binary);
        std::vector<std::uint8_t> row(width);
        std::size_t damaged = 0;
        std::string first;
        for (std::uint64_t w = 0; w < words; ++w) {
            if (width > 0 && !in.read(reinterpret_cast<char*>(row.data()),
                                      static_cast<std::streamsize>(width))) {
                Fault("The data file " + dataFile_ + " cannot be read.");
                return;
            }
            // The post-increment test is true only on the first mismatch, so first names the word
            // of the earliest damaged row. For example, if rows 3 and 7 differ, damaged ends at 2
            // and first is the word of row 3.
            if (RowChecksumOf(row.data(), row.size()) != index_.rowChecks[w] && damaged++ == 0)
                first = WordOfRow(static_cast<std::uint32_t>(w + 1));
        }
        if (damaged > 0)
            Fault("The data file " + dataFile_ + " is damaged: the occurrences of " +
                  GroupDigits(static_cast<long long>(damaged)) +
                  (damaged == 1 ? " word differ" : " words differ") +
                  " from the index file (the first is \"" + first +
                  "\"). Delete it to have it created again from the index file.");
        else
            Found("The data file matches the index file.");
    }

    // The companion path is derived from dataFile_, so it follows the cached-path choice made in
    // CheckDataFile.
    void CheckCompanion() {
        const std::string path = CompanionPathFor(dataFile_);
        MappedFile file;
        // Only kUnavailable counts as absence, which is unproven rather than a fault. Any other
        // open error, or a failed parse or verification, is a fault.
        const Status opened = file.Open(path, kMaxCompanionSize, true);
        if (opened.code() == StatusCode::kUnavailable) {
            Unproven("there is no companion file beside it");
            return;
        }
        Companion companion;
        if (!opened.ok() || !companion.Parse(file.Bytes()) || !companion.Verify()) {
            Fault("The companion file " + path +
                  " is damaged or of another format; the next search makes it again.");
            return;
        }
        IndexFileMark mark;
        // The current mark of the index file, including its checksum, is compared with the mark
        // the companion recorded.
        if (!MarkIndexFile(indexFile_, mark, true)) {
            Fault("The index file " + indexFile_ + " cannot be read.");
            return;
        }
        const IndexFileMark& was = companion.Index();
        // For a companion made by a search, a checksum difference only means the index changed
        // since then, so it is recorded with Found. Whatever the outcome, Unproven is recorded
        // after it.
        if (companion.MadeBySearch()) {
            // A copy of what a search read: it tells nothing of the index file's state.
            if (mark.checksum != was.checksum)
                Found("The companion file was made by a search from an earlier index file; the "
                      "next search makes it again.");
            else if (!SameAsIndex(companion))
                Fault("The companion file " + path +
                      " does not hold what the index file holds; delete it to have the next "
                      "search make it again.");
            else
                Found("The companion file matches the index file.");
            Unproven("its companion file was made by a search from the index file as it was "
                     "then, not by its index run");
            return;
        }
        // For the companion its index run wrote: if the stamp is the same, the bytes changed
        // without the stamp, which is reported as damage; otherwise the file was replaced or
        // edited.
        if (mark.checksum != was.checksum) {
            Fault(mark.SameStamp(was)
                      ? "The index file " + indexFile_ +
                            " was damaged after it was written: its checksum is not the one its "
                            "companion file holds. Index again to recreate it."
                      : "The index file " + indexFile_ + " does not match its companion file " +
                            path +
                            ": it was changed after it was written. Index again to recreate "
                            "both.");
            return;
        }
        if (!SameAsIndex(companion)) {
            Fault("The companion file " + path +
                  " does not hold what the index file holds; delete it to have the next search "
                  "make it again.");
            return;
        }
        // proven is set only here: an index-run companion whose checksum and contents both match.
        out_.proven = true;
        Found("The companion file its index run wrote matches the index file: the index file is "
              "whole, as the run wrote it.");
    }

    // Compares the counts, text length and title first, then each file, each word with its row,
    // and the row checksums only when the companion holds them; the first difference returns
    // false.
    bool SameAsIndex(const Companion& companion) const {
        const IndexContents& c = index_.contents;
        if (companion.NumFiles() != c.files.size() ||
            companion.NumWords() != c.lexicon.words.size() ||
            companion.TextLength() != index_.length || companion.Title() != c.lexicon.title)
            return false;
        for (std::size_t i = 0; i < c.files.size(); ++i)
            if (companion.File(i) != c.files[i])
                return false;
        for (std::size_t k = 0; k < c.lexicon.words.size(); ++k)
            if (companion.Word(k) != c.lexicon.words[k].word ||
                companion.WordRow(k) != c.lexicon.words[k].id)
                return false;
        if (companion.HasRowChecks())
            for (std::uint32_t row = 1; row <= index_.rowChecks.size(); ++row)
                if (companion.RowCheck(row) != index_.rowChecks[row - 1])
                    return false;
        return true;
    }

    // A linear search for the lexicon line whose row id is row, returning an empty text when no
    // line has it.
    std::string WordOfRow(std::uint32_t row) const {
        for (const LexiconLine& line : index_.contents.lexicon.words)
            if (line.id == row)
                return Utf8From1252(line.word);
        return "";
    }

    // Holds a reference to the caller's string, which lasts as long as needed because VerifyIndex
    // creates and runs the Verifier in one expression.
    const std::string& indexFile_;
    std::string dataFile_;
    IndexText index_;
    IndexVerification out_;
    bool faults_ = false;
};

} // namespace

IndexVerification VerifyIndex(const std::string& indexFile) {
    return Verifier(indexFile).Run();
}

} // namespace trovella
