#pragma once
// The index that the search module has loaded: the file list and the lexicon of an
// index, and where its data file lies. Loading (IndexLoading.h) fills it; query
// parsing, the search, the reports and the listings read it and never change it.
//
// They are read in place from the index's companion (Companion.h): mapped from its file,
// or built in memory from the index text when the index has none.

#include "base/MappedFile.h"
#include "indexing/Companion.h"
#include "indexing/DataFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trovella {

// The bytes of a companion and the companion read from them.
struct CompanionImage {
    MappedFile file;   // the companion's file, when it was read from one
    std::string built; // or the companion built in memory
    Companion companion;
};

class LoadedIndex {
public:
    // An index of the given files, lexicon (word, row; in ascending byte order of word)
    // and title, built in memory: what loading does with an index text.
    static LoadedIndex FromParts(const CompanionParts& parts);

    std::string dataFile; // full path of the data file, beside the index file or cached
    // The index file's size and time when it was loaded; loaded false for an index made
    // in memory (tests).
    IndexFileMark loadedFrom;
    bool loaded = false;

    // Whether the index file at indexFile is still the one that was loaded: an index run
    // that replaced it while a window kept it loaded means the next search loads it anew.
    bool StillCurrent(const std::string& indexFile) const;

    // The indexed files in index order, relative to the top folder, "/" between their
    // parts, no leading separator; in the file system's encoding. File number f (1-based,
    // as in the data file) is File(f - 1), and its byte in a data-file row is byte f - 1.
    std::size_t NumFiles() const { return image_ ? image_->companion.NumFiles() : 0; }
    std::string_view File(std::size_t i) const { return image_->companion.File(i); }
    // Whether file i (0-based) may be opened under the top folder (IsSafeRelativePath). A
    // path that is absolute, empty or holds a ".." part keeps its place in the list, but
    // the search treats it as a file that does not exist; false for an index outside
    // the list.
    bool MayOpen(std::size_t i) const;
    // The file list as texts.
    std::vector<std::string> Files() const;
    // The first file (0-based) whose path is relative, compared exactly or without regard
    // to letter case; -1 when there is none.
    std::int64_t FindFile(std::string_view relative, bool ignoreCase) const;

    // The lexicon: words (lower case, letters only, Windows-1252) in strictly ascending
    // byte order, each with its 1-based row in the data file.
    std::size_t LexiconSize() const { return image_ ? image_->companion.NumWords() : 0; }
    std::string_view Word(std::size_t k) const { return image_->companion.Word(k); }
    std::uint32_t WordRow(std::size_t k) const { return image_->companion.WordRow(k); }
    // The first k whose word is not below word.
    std::size_t LowerBound(std::string_view word) const {
        return image_ ? image_->companion.LowerBound(word) : 0;
    }
    // The row of word (exact, byte order), or -1 when it is not in the lexicon.
    std::int32_t RowOf(std::string_view word) const;
    // The lexicon words (their k) that are word once accents are taken off both, or, with
    // prefix, that begin with it so; in lexicon order.
    std::vector<std::size_t> WordsWithoutAccents(std::string_view word, bool prefix) const;

    std::string Title() const { return image_ ? std::string(image_->companion.Title()) : ""; }
    // Bytes per data-file row: the number of indexed files.
    std::uint32_t RowWidth() const { return static_cast<std::uint32_t>(NumFiles()); }
    // The number of lexicon words (rows of the data file).
    std::uint32_t NumWords() const { return static_cast<std::uint32_t>(LexiconSize()); }
    // The length of the decompressed index text (the data file's stamp).
    std::uint64_t TextLength() const { return image_ ? image_->companion.TextLength() : 0; }

    // Whether the checksum of every data-file row is known (the companion holds them).
    bool HasRowChecks() const { return image_ && image_->companion.HasRowChecks(); }
    // Opens the data file at dataFile and checks it for this index (DataFileReader::Open):
    // when it Matches, the rows are read from this file from now on, whatever is put at
    // its path later.
    DataFileState OpenDataFile();
    // Reads data-file row `row` (1..NumWords()) into bytes (NumFiles() of them) through
    // the data file as OpenDataFile checked it; true only when the row was read whole and
    // matches its checksum: a row that cannot be checked is never taken.
    bool ReadRow(std::uint32_t row, std::uint8_t* bytes) const;
    // What the index run read of file i's head, with the size and time the file then
    // had; false when it was not read.
    bool StoredHeadOf(std::size_t i, StoredHead& head) const;

    // Whether a part of the companion read since the load was damaged: what was read from
    // it must not be shown (ReloadIfCompanionDamaged).
    bool CompanionDamaged() const { return image_ && image_->companion.Damaged(); }

    const std::shared_ptr<const CompanionImage>& Image() const { return image_; }
    // Takes another companion image; the data file is then opened again for it.
    void SetImage(std::shared_ptr<const CompanionImage> image) {
        image_ = std::move(image);
        data_.reset();
        withoutAccents_.reset();
    }

private:
    // The lexicon's words without accents, and the lexicon's k in their order: made the
    // first time an accent-blind search needs them.
    struct WordsWithoutAccentsOrder {
        std::vector<std::string> words; // by k
        std::vector<std::uint32_t> order;
    };
    const WordsWithoutAccentsOrder& AccentFreeOrder() const;

    std::shared_ptr<const CompanionImage> image_;
    std::shared_ptr<const DataFileReader> data_;
    mutable std::shared_ptr<const WordsWithoutAccentsOrder> withoutAccents_;
};

} // namespace trovella
