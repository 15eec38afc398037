#pragma once
// The beginning of an index text, read straight from the squeeze blocks of the index
// file without the library and without decoding the occurrence rows: enough for the file
// list and the lexicon, and the length of the whole text (the data file's stamp).
//
// The length comes from the file format: the compressor fills every block but the last
// with exactly SQUEEZE_BLOCK_SIZE source bytes, so the text is that many bytes per block
// before the last, plus the last block's own length. The blocks between the lexicon and
// the last one are only walked (their headers checked as the decompressor checks them),
// never decoded; a file that breaks the rule where it can be seen is refused, and one that
// breaks it unseen gives a length that no data file of it carries.

#include <cstdint>
#include <string>

namespace trovella {

struct IndexTextPrefix {
    // Whole decoded blocks from the start, up to the one holding the end of the
    // "End of lexicon" line (the rows after it in that block are left in).
    std::string text;
    std::uint64_t textLength = 0; // the whole text's length
};

// Reads the prefix of the index file at path. False whenever there is any doubt, and the
// caller then decompresses the whole file as before: the file cannot be read or is empty;
// a header that the decompressor refuses (0, above the block size either way, cut short)
// or a block that the file does not hold in full; a decoded block that is corrupt; a block
// before the last that holds fewer source bytes than a block's size, where it is seen
// (decoded, or stored); no "End of lexicon" line in the text.
bool ReadIndexTextPrefix(const std::string& path, IndexTextPrefix& prefix);

} // namespace trovella
