#include "search/LoadedIndex.h"

#include "base/Letters.h"
#include "indexing/IndexTextReader.h"

#include <algorithm>

namespace trovella {

LoadedIndex LoadedIndex::FromParts(const CompanionParts& parts) {
    auto image = std::make_shared<CompanionImage>();
    image->built = BuildCompanion(parts);
    LoadedIndex index;
    if (image->companion.Parse(image->built))
        index.image_ = std::move(image);
    return index;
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

std::int32_t LoadedIndex::RowOf(std::string_view word) const {
    const std::size_t k = LowerBound(word);
    if (k >= LexiconSize() || Word(k) != word)
        return -1;
    return static_cast<std::int32_t>(WordRow(k));
}

std::vector<std::size_t> LoadedIndex::WordsWithoutAccents(std::string_view word,
                                                          bool prefix) const {
    const std::string plain = RemoveAccents(word);
    // Every word that can match begins with the letters before the first that some
    // accented letter stands for: only that stretch of the lexicon is looked at.
    constexpr std::string_view kAccentable = "acdeinosuyzACDEINOSUYZ";
    const std::string_view fixed =
        std::string_view(plain).substr(0, std::min(plain.find_first_of(kAccentable), plain.size()));
    std::vector<std::size_t> found;
    for (std::size_t k = LowerBound(fixed); k < LexiconSize(); ++k) {
        const std::string_view w = Word(k);
        if (w.substr(0, fixed.size()) != fixed)
            break;
        if (prefix ? w.size() >= plain.size() && RemoveAccents(w.substr(0, plain.size())) == plain
                   : w.size() == plain.size() && RemoveAccents(w) == plain)
            found.push_back(k);
    }
    return found;
}

bool LoadedIndex::RowMatches(std::uint32_t row, const std::uint8_t* bytes) const {
    return !HasRowChecks() || RowChecksumOf(bytes, NumFiles()) == image_->companion.RowCheck(row);
}

bool LoadedIndex::StoredHeadOf(std::size_t i, StoredHead& head) const {
    return image_ && image_->companion.Head(i, head.size, head.modifiedNs, head.head);
}

} // namespace trovella
