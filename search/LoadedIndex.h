#pragma once
// The index that the search module has loaded: the file list and the lexicon of an
// index text, and where its data file lies. Loading (IndexLoading.h) fills it; query
// parsing, the search, the reports and the listings read it and never change it.

#include "indexing/IndexTextReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trovella {

// One lexicon word (lower case, letters only, Windows-1252) and its 1-based row in the
// data file (id): the reader's own line, so a load moves the lexicon instead of copying it.
using SearchLexiconEntry = LexiconLine;

struct LoadedIndex {
    // The indexed files in index order, relative to the top folder, "/" between their
    // parts, no leading separator; in the file system's encoding. File number f (1-based,
    // as in the data file) is files[f - 1], and its byte in a data-file row is byte f - 1.
    std::vector<std::string> files;
    // safe[i]: files[i] may be opened under the top folder (IsSafeRelativePath). A path
    // that is absolute, empty or holds a ".." part keeps its place in files, but the
    // search treats it as a file that does not exist.
    std::vector<bool> safe;
    // In file order, which is strictly ascending byte order of word (no case folding):
    // a word is found by bisection.
    std::vector<SearchLexiconEntry> lexicon;
    std::string title;            // the project title stored in the index (Windows-1252)
    std::string dataFile;         // full path of the data file, beside the index file
    std::uint32_t rowWidth = 0;   // bytes per data-file row: the number of indexed files
    std::uint32_t numWords = 0;   // number of lexicon words (rows of the data file)
    std::uint64_t textLength = 0; // length of the decompressed index text (the stamp)

    std::size_t NumFiles() const { return files.size(); }
    // Whether file i (0-based) may be opened; false for an index outside the list.
    bool MayOpen(std::size_t i) const { return i < safe.size() && safe[i]; }
};

} // namespace trovella
