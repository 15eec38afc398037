#pragma once
// A loaded index made by hand for tests: files in index order, lexicon words with their
// rows (in any order), a title; and a loaded index's lexicon as plain values.

#include "search/LoadedIndex.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace trovella::test {

inline LoadedIndex IndexOfParts(const std::vector<std::string>& files,
                                std::vector<std::pair<std::string, std::uint32_t>> lexicon = {},
                                const std::string& title = "") {
    std::sort(lexicon.begin(), lexicon.end());
    CompanionParts parts;
    parts.title = title;
    parts.files.assign(files.begin(), files.end());
    for (const auto& [word, row] : lexicon)
        parts.lexicon.emplace_back(word, row);
    return LoadedIndex::FromParts(parts);
}

// The lexicon of a loaded index as (word, row) pairs, in its order.
inline std::vector<std::pair<std::string, std::uint32_t>> LexiconOf(const LoadedIndex& index) {
    std::vector<std::pair<std::string, std::uint32_t>> lexicon;
    for (std::size_t k = 0; k < index.LexiconSize(); ++k)
        lexicon.emplace_back(index.Word(k), index.WordRow(k));
    return lexicon;
}

} // namespace trovella::test
