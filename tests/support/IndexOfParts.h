#pragma once
// A loaded index made by hand for tests: files in index order, lexicon words with their
// rows (in any order), a title; and a loaded index's lexicon as plain values.

#include "search/LoadedIndex.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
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

// A loaded index as a load leaves it: of files and lexicon (rows 1..N), with its data file
// written at dataFile from matrix (N rows of one byte per file) and its stamp, the rows'
// checksums in its companion, and the data file open.
inline LoadedIndex IndexWithData(const std::vector<std::string>& files,
                                 std::vector<std::pair<std::string, std::uint32_t>> lexicon,
                                 const std::string& matrix, const std::string& dataFile) {
    std::sort(lexicon.begin(), lexicon.end());
    CompanionParts parts;
    parts.madeBySearch = true;
    parts.files.assign(files.begin(), files.end());
    for (const auto& [word, row] : lexicon)
        parts.lexicon.emplace_back(word, row);
    const std::size_t width = files.size();
    for (std::size_t r = 0; r < lexicon.size(); ++r)
        parts.rowChecks.push_back(
            RowChecksumOf(reinterpret_cast<const std::uint8_t*>(matrix.data()) + r * width, width));
    const auto stamp = DataFileStamp(0);
    std::ofstream(dataFile, std::ios::binary) << matrix << std::string(stamp.begin(), stamp.end());
    LoadedIndex index = LoadedIndex::FromParts(parts);
    index.dataFile = dataFile;
    (void)index.OpenDataFile();
    return index;
}

// The lexicon of a loaded index as (word, row) pairs, in its order.
inline std::vector<std::pair<std::string, std::uint32_t>> LexiconOf(const LoadedIndex& index) {
    std::vector<std::pair<std::string, std::uint32_t>> lexicon;
    for (std::size_t k = 0; k < index.LexiconSize(); ++k)
        lexicon.emplace_back(index.Word(k), index.WordRow(k));
    return lexicon;
}

} // namespace trovella::test
