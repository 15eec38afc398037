#pragma once
// Writing the index text: the uncompressed form of an index file.
//
// Lines are comma-separated items ending in CR LF; a text item is written in double
// quotes as it is (the format has no escape); numbers in plain decimal. In order:
//   1. one line per indexed file: its path relative to the top folder, "\" between
//      its parts ("docs\readme.txt"); its position (from 1) is its file number;
//   2. "End of file list";
//   3. the number of words N and the project title;
//   4. N lines of word id and word, in ascending byte order of the word;
//   5. the program version times 100 and "End of lexicon";
//   6. N lines, for word ids 1..N: the word's occurrence row as one text item.
// An occurrence row lists the values of files 1..F (F, the row width, is the number of
// files that the counting pass found): nonzero values in decimal, a run of k >= 2
// zeros as "-k", a single zero as "0", separated by "," with none at the end: the
// values 5 0 0 0 255 0 12 give "5,-3,255,0,12"; a row of zeros gives "-F" ("0" when
// F = 1).

#include "base/OutputFile.h"
#include "base/Status.h"
#include "indexing/Lexicon.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace trovella {

inline constexpr std::string_view kEndOfFileList = "End of file list";
inline constexpr std::string_view kEndOfLexicon = "End of lexicon";

// The version number of section 5 ("670" for version 6.7).
std::string IndexVersionText();

// The title as section 3 stores it: a double quote, which the format cannot hold,
// becomes an apostrophe, CR and LF become spaces, and surrounding spaces go.
std::string IndexTitle(std::string_view title);

// Whether a relative path can be stored in section 1: it must not hold a double
// quote, a CR or an LF, nor, where "\" is no separator, a "\" (the index stores "\"
// between a path's parts, so such a name would come back as another path). The folder
// walk leaves such files out.
bool IsStorableRelativePath(std::string_view relativePath);

// Builds one occurrence row (without quotes) from postings given in increasing file
// order. Add returns false, and adds nothing, for a file number that is not above the
// previous one or beyond the row width.
class RowEncoder {
public:
    RowEncoder(std::string& out, std::uint32_t rowWidth) : out_(out), width_(rowWidth) {}
    bool Add(std::uint32_t file, std::uint8_t value);
    // Writes the zeros after the last posting. Call once, after the last Add.
    void Finish();

private:
    void Zeros(std::uint32_t k);
    void Token(std::string_view digits);

    std::string& out_;
    std::uint32_t width_;
    std::uint32_t done_ = 0; // columns written so far
    bool first_ = true;
};

// Writes the index text through a large buffer. Errors stick: after the first failed
// write the writer writes nothing more, and Flush and Close report that first error.
class IndexTextWriter {
public:
    static constexpr std::size_t kDefaultBufferSize = std::size_t{1} << 20;

    explicit IndexTextWriter(std::unique_ptr<OutputFile> file,
                             std::size_t bufferSize = kDefaultBufferSize);
    ~IndexTextWriter(); // closes the file when Close was not called (errors ignored)
    IndexTextWriter(const IndexTextWriter&) = delete;
    IndexTextWriter& operator=(const IndexTextWriter&) = delete;

    // Section 1: one file, its path relative to the top folder with "/" between its
    // parts. A path that IsStorableRelativePath refuses is not written; it sets the
    // error instead and the result is false.
    bool WriteFileEntry(std::string_view relativePath);
    // Section 2.
    void WriteEndOfFileList();
    // Sections 3 to 5 from the lexicon; the title goes through IndexTitle.
    void WriteLexicon(const Lexicon& lexicon, std::string_view title);
    // Section 6: one row per word id, rowWidth columns. A posting beyond the row width
    // sets the error.
    void WriteOccurrenceRows(const Lexicon& lexicon, std::uint32_t rowWidth);

    // Hands the buffered text to the file; returns ok or the first error so far.
    Status Flush();
    // Flush, then close the file; returns ok or the first error of the writer's life.
    // The writer does nothing after it.
    Status Close();
    // Ok, or the first error so far.
    const Status& status() const { return status_; }
    // Bytes of index text accepted so far (the length of the whole text after Close).
    std::uint64_t Length() const { return length_; }

private:
    // Hands the buffer to the file; a failure sticks.
    void WriteBuffer();
    void Put(std::string_view bytes);
    void PutQuoted(std::string_view text);
    void PutNumber(std::uint64_t n);
    void EndLine() { Put("\r\n"); }
    void Fail(const Status& status) { status_.Update(status); }

    std::unique_ptr<OutputFile> file_;
    std::string buffer_;
    std::size_t bufferSize_;
    Status status_;
    std::uint64_t length_ = 0;
    bool closed_ = false;
};

} // namespace trovella
