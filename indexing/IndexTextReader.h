#pragma once
// Reading an index text (the layout is described in IndexText.h). The reader never
// trusts its input: every count, number and length is checked before it is used, and
// anything that does not follow the layout is reported as InvalidInput naming the line,
// never acted on. Nothing is allocated from a count that the text has not yet
// backed with lines.
//
// Lines end in CR LF (a lone LF is accepted too). Paths come back with "/" between
// their parts.
//
// Order of use (the search module): ReadFileList, ReadLexicon, then the rows
// (ReadOccurrenceRows, or RebuildDataFile in DataFile.h), or single rows with DecodeRow.

#include "base/Status.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trovella {

// A reading position in an index text held in memory.
class IndexTextCursor {
public:
    explicit IndexTextCursor(std::string_view text) : text_(text) {}
    bool AtEnd() const { return pos_ >= text_.size(); }
    // The next line without its line end; false at the end of the text.
    bool NextLine(std::string_view& line);
    // The 1-based number of the line last returned by NextLine (0 before the first).
    std::size_t LineNumber() const { return line_; }
    // Where the next line starts.
    std::size_t Offset() const { return pos_; }
    std::string_view Text() const { return text_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 0;
};

// Whether a relative path read from an index (with "/" between its parts) may be
// opened under the top folder: it is not empty, holds no NUL byte, is not absolute and
// has no ".." part, so it cannot name anything outside the top folder.
bool IsSafeRelativePath(std::string_view path);

// What the file-list reader does with a path that is not safe (IsSafeRelativePath).
enum class UnsafePaths {
    Refuse, // the list is refused with an error naming the line
    Keep,   // the path stays in its place, since file numbers are positions in the list;
            // the caller must test every path before it opens one
};

// Sections 1 and 2: the relative paths of the indexed files up to "End of file list",
// "\" turned into "/". Their number is the row width. By default a path that is empty,
// absolute, holds a ".." part or a NUL byte is refused: no name read from an index may
// lead outside the top folder. Returns ok or the error.
Status ReadFileList(IndexTextCursor& cursor, std::vector<std::string>& files,
                    UnsafePaths unsafe = UnsafePaths::Refuse);

struct LexiconLine {
    std::string word;
    std::uint32_t id = 0; // the word's row, 1..N
};

struct IndexLexicon {
    std::string title;
    std::vector<LexiconLine> words; // ascending byte order of word, as stored
    std::int64_t version = 0;       // the number of the "End of lexicon" line (0 if not whole)
};

// Sections 3 to 5: N and the title, then exactly N lines of id and word, then the
// version line with "End of lexicon". Ids must be 1..N, each once; words must be
// lower-case letters only, as the word extraction gives them, in strictly ascending byte
// order (the search looks them up by bisection). Returns ok or the error.
Status ReadLexicon(IndexTextCursor& cursor, IndexLexicon& lexicon);

struct IndexContents {
    std::vector<std::string> files;
    IndexLexicon lexicon;
    std::size_t rowsOffset = 0; // where section 6 begins in the text
};

// Both readers over a whole text. Returns ok, or the error in the search module's
// wording: "Error when reading file list: ..." or "Error when reading lexicon: ...".
Status ReadIndexHeader(std::string_view text, IndexContents& contents,
                       UnsafePaths unsafe = UnsafePaths::Refuse);

struct RowValue {
    std::uint32_t column; // 0-based file index
    std::uint8_t value;   // 1..255
};

// Decodes an occurrence row (the text item without its quotes) of `width` columns
// into its nonzero values, appended to values in column order. Tokens, separated by
// ",": v (0..255) sets the next column, -k (k >= 1) sets the next k columns to 0.
// The row must cover at least `width` columns; columns after those may only be zeros
// (files that vanished during the index run leave such zeros when the file list is
// shorter than the row width the writer used). columns, when given, receives the number
// of columns the row covers. notAsWritten, when given, receives why a row that decodes is
// not written as the index run writes rows (a leading zero, "-1", two zero runs side by
// side), or "" when it is. Returns ok or the error.
Status DecodeRow(std::string_view row, std::uint32_t width, std::vector<RowValue>& values,
                 std::uint64_t* columns = nullptr, std::string* notAsWritten = nullptr);

// As DecodeRow, into `width` bytes (resized and cleared first).
Status DecodeRowBytes(std::string_view row, std::uint32_t width, std::vector<std::uint8_t>& bytes);

// Reads the next line of section 6 as one quoted row item and decodes it (values is
// cleared first). Returns ok or the error, which names the line; the end of the text is
// an error too.
Status ReadRow(IndexTextCursor& cursor, std::uint32_t width, std::vector<RowValue>& values);

// Reads section 6 whole and holds it to what an index run writes: exactly `count` rows
// (the lexicon's words), each decoded as ReadRow decodes it for the `width` files of the
// file list and written the one way the writer writes it (no "-1", no zero beside a run of
// zeros, no leading zero), all covering the same number of columns (the files the run
// counted; files that vanished during the run leave it above the list's), and nothing
// after the last row. A damaged index text that still reads line by line seldom keeps all
// of that. Calls each(id, values) for the rows of ids 1, 2, ... in turn; a status it
// returns that is not ok ends the reading with it. Returns ok or the first error, which
// names the line.
using RowVisitor = std::function<Status(std::uint64_t id, const std::vector<RowValue>& values)>;
Status ReadOccurrenceRows(IndexTextCursor& cursor, std::uint32_t width, std::uint64_t count,
                          const RowVisitor& each);

} // namespace trovella
