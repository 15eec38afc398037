#include "search/LoadedIndex.h"

#include "indexing/IndexTextReader.h"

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

bool LoadedIndex::RowMatches(std::uint32_t row, const std::uint8_t* bytes) const {
    return !HasRowChecks() || RowChecksumOf(bytes, NumFiles()) == image_->companion.RowCheck(row);
}

bool LoadedIndex::StoredHeadOf(std::size_t i, StoredHead& head) const {
    return image_ && image_->companion.Head(i, head.size, head.modifiedNs, head.head);
}

} // namespace trovella
