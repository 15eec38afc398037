/*
 * Implements the read-only queries of a loaded index over its companion image, plus the two steps
 * that set up state. FromParts builds a companion in memory, and OpenDataFile binds a checked data
 * file reader. Lookups rely on the companion's sorted lexicon. The accent-free order is built on
 * first use and cached in a mutable field, and SetImage discards both it and the reader so neither
 * outlives its image. ReadRow combines the reader with the companion's row checksums.
 */
#include "search/LoadedIndex.h"

#include "base/Letters.h"
#include "indexing/IndexTextReader.h"

#include <algorithm>

namespace trovella {

// If the built companion does not parse, image_ stays empty, and the index then reports zero files
// and zero words.
LoadedIndex LoadedIndex::FromParts(const CompanionParts& parts) {
    auto image = std::make_shared<CompanionImage>();
    image->built = BuildCompanion(parts);
    LoadedIndex index;
    if (image->companion.Parse(image->built))
        index.image_ = std::move(image);
    return index;
}

// An index made in memory is always current. Otherwise the file must be markable with the same
// stamp, so a file that cannot be marked counts as replaced.
bool LoadedIndex::StillCurrent(const std::string& indexFile) const {
    IndexFileMark now;
    return !loaded || (MarkIndexFile(indexFile, now, false) && now.SameStamp(loadedFrom));
}

bool LoadedIndex::MayOpen(std::size_t i) const {
    return i < NumFiles() && IsSafeRelativePath(File(i));
}

std::vector<std::string> LoadedIndex::Files() const {
    std::vector<std::string> files;
    files.reserve(NumFiles());
    for (std::size_t i = 0; i < NumFiles(); ++i)
        files.emplace_back(File(i));
    return files;
}

std::int64_t LoadedIndex::FindFile(std::string_view relative, bool ignoreCase) const {
    const std::string wanted = ignoreCase ? LowerCase(relative) : std::string(relative);
    for (std::size_t i = 0; i < NumFiles(); ++i) {
        const std::string_view file = File(i);
        // LowerCase keeps the length, so only texts of the same length can match.
        if (file.size() == wanted.size() &&
            (ignoreCase ? LowerCase(file) == wanted : file == wanted))
            return static_cast<std::int64_t>(i);
    }
    return -1;
}

// Exact only when the lower bound holds the word itself. For example, with lexicon "cat", "dog",
// looking up "cow" gives k 1, and since "dog" is not "cow" the result is -1.
std::int32_t LoadedIndex::RowOf(std::string_view word) const {
    const std::size_t k = LowerBound(word);
    if (k >= LexiconSize() || Word(k) != word)
        return -1;
    return static_cast<std::int32_t>(WordRow(k));
}

// Built on the first call only. The stable sort keeps words that become equal without accents in
// lexicon order.
const LoadedIndex::WordsWithoutAccentsOrder& LoadedIndex::AccentFreeOrder() const {
    if (!withoutAccents_) {
        auto made = std::make_shared<WordsWithoutAccentsOrder>();
        made->words.reserve(LexiconSize());
        for (std::size_t k = 0; k < LexiconSize(); ++k)
            made->words.push_back(RemoveAccents(Word(k)));
        made->order.resize(LexiconSize());
        for (std::size_t k = 0; k < LexiconSize(); ++k)
            made->order[k] = static_cast<std::uint32_t>(k);
        std::stable_sort(
            made->order.begin(), made->order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return made->words[a] < made->words[b]; });
        withoutAccents_ = std::move(made);
    }
    return *withoutAccents_;
}

std::vector<std::size_t> LoadedIndex::WordsWithoutAccents(std::string_view word,
                                                          bool prefix) const {
    const WordsWithoutAccentsOrder& plain = AccentFreeOrder();
    const std::string wanted = RemoveAccents(word);
    // Finds the first accent-free word not below wanted; all matches, exact or by prefix, follow
    // it contiguously, so the loop stops at the first that fails.
    auto it = std::lower_bound(
        plain.order.begin(), plain.order.end(), wanted,
        [&](std::uint32_t k, const std::string& key) { return plain.words[k] < key; });
    std::vector<std::size_t> found;
    for (; it != plain.order.end(); ++it) {
        const std::string& w = plain.words[*it];
        if (prefix ? w.compare(0, wanted.size(), wanted) != 0 : w != wanted)
            break;
        found.push_back(*it);
    }
    // The matches are collected in accent-free order, so they are sorted back by k.
    std::sort(found.begin(), found.end()); // lexicon order
    return found;
}

DataFileState LoadedIndex::OpenDataFile() {
    data_.reset();
    std::uint64_t need = 0;
    const std::uint64_t width = NumFiles(), words = NumWords();
    // If width times words overflows, Mismatch is returned without opening anything, and data_
    // stays reset.
    if (__builtin_mul_overflow(width, words, &need))
        return DataFileState::Mismatch;
    auto reader = std::make_shared<DataFileReader>();
    const DataFileState state = reader->Open(dataFile, need, TextLength());
    if (state == DataFileState::Matches)
        data_ = std::move(reader);
    return state;
}

// Row r starts at byte (r - 1) times width. Without a data file or row checksums, every read is
// refused.
bool LoadedIndex::ReadRow(std::uint32_t row, std::uint8_t* bytes) const {
    const std::size_t width = NumFiles();
    return data_ && HasRowChecks() && row >= 1 && row <= NumWords() &&
           data_->Read(std::uint64_t{row - 1} * width, bytes, width) &&
           RowChecksumOf(bytes, width) == image_->companion.RowCheck(row);
}

bool LoadedIndex::StoredHeadOf(std::size_t i, StoredHead& head) const {
    return image_ && image_->companion.Head(i, head);
}

} // namespace trovella
