/*
 * Parses an index text held in memory, section by section, on one IndexTextCursor that hands out
 * lines and keeps the line number and offset. ReadFileList and then ReadLexicon take sections 1 to
 * 5, and the row functions take section 6. Each reader checks shape, ranges, order and repeats,
 * and stops at the first line that does not fit with an InvalidInput naming that line. DecodeRow
 * alone parses row syntax. ReadRow and ReadOccurrenceRows add line handling, and
 * ReadOccurrenceRows also demands the exact form the writer produces.
 */
#include "indexing/IndexTextReader.h"

#include "base/Letters.h"
#include "indexing/IndexText.h"

#include <algorithm>
#include <cstdint>

namespace trovella {

namespace {

// What is wrong with the text; the reader knows no other kind of failure.
Status Bad(std::string what) {
    return Status::InvalidInput(std::move(what));
}

Status AtLine(const IndexTextCursor& cursor, std::string_view what) {
    // Errors are built right after the failing NextLine, so the number is that of the offending
    // line.
    return Bad("line " + std::to_string(cursor.LineNumber()) + ": " + std::string(what));
}

void SkipSpaces(std::string_view& s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
}

// A text item in double quotes at the start of s (after spaces); s moves past it and
// the spaces after it.
bool TakeQuoted(std::string_view& s, std::string_view& text) {
    SkipSpaces(s);
    if (s.empty() || s.front() != '"')
        return false;
    // The format has no escape, so the next quote always closes the item; a quote inside the text
    // cannot be held.
    const std::size_t close = s.find('"', 1);
    if (close == std::string_view::npos)
        return false;
    text = s.substr(1, close - 1);
    s.remove_prefix(close + 1);
    SkipSpaces(s);
    return true;
}

// Decimal digits (at most 18, so no overflow) with an optional leading "-".
bool ParseWhole(std::string_view s, std::int64_t& n) {
    bool negative = false;
    if (!s.empty() && s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    // At most 18 digits keeps v * 10 below the int64 limit. An empty text or a lone "-" fails, and
    // "-0" reads as 0.
    if (s.empty() || s.size() > 18)
        return false;
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    n = negative ? -v : v;
    return true;
}

// A line "number,"text"": the number's text (trimmed of spaces) and the text item.
bool SplitNumberAndText(std::string_view line, std::string_view& number, std::string_view& text) {
    // Splits at the first comma, so the number holds no comma but the quoted text may.
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos)
        return false;
    number = line.substr(0, comma);
    SkipSpaces(number);
    while (!number.empty() && number.back() == ' ')
        number.remove_suffix(1);
    std::string_view rest = line.substr(comma + 1);
    return TakeQuoted(rest, text) && rest.empty();
}

// Whether word is one the word extraction can give: at least one letter, every one in
// lower case (the extraction folds each line before it takes words out).
bool IsIndexWord(std::string_view word) {
    if (word.empty())
        return false;
    for (const char c : word)
        if (!IsLowerCaseLetter(c))
            return false;
    return true;
}

// Why a stored relative path may not be used; "" when it may.
std::string_view PathProblem(std::string_view path) {
    if (path.empty())
        return "empty path in the file list";
    if (path.find('\0') != std::string_view::npos)
        return "path holds a NUL character";
    // ReadFileList has already turned "\" into "/", so "\x" is caught here as absolute.
    if (path.front() == '/')
        return "absolute path in the file list";
    // With "<=", the part after the last "/" is tested too: "a/../b" is checked as "a", "..", "b",
    // and the loop ends when start reaches size + 1.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (path.substr(start, end - start) == "..")
            return "path leads out of the top folder";
        start = end + 1;
    }
    return "";
}

} // namespace

bool IndexTextCursor::NextLine(std::string_view& line) {
    if (pos_ >= text_.size())
        return false;
    // A last line without LF is still returned. A CR is stripped only right before an LF. A text
    // ending in LF gives no extra empty line, because pos_ then equals the size.
    std::size_t end = text_.find('\n', pos_);
    std::size_t next = end == std::string_view::npos ? text_.size() : end + 1;
    if (end == std::string_view::npos)
        end = text_.size();
    else if (end > pos_ && text_[end - 1] == '\r')
        --end;
    line = text_.substr(pos_, end - pos_);
    pos_ = next;
    ++line_;
    return true;
}

bool IsSafeRelativePath(std::string_view path) {
    return PathProblem(path).empty();
}

Status ReadFileList(IndexTextCursor& cursor, std::vector<std::string>& files, UnsafePaths unsafe) {
    files.clear();
    std::string_view line;
    while (cursor.NextLine(line)) {
        std::string_view item;
        if (!TakeQuoted(line, item) || !line.empty())
            return AtLine(cursor, "a path in double quotes was expected");
        if (item == kEndOfFileList)
            return Status::Ok();
        // File numbers are uint32 values, so the list holds at most UINT32_MAX paths.
        if (files.size() >= UINT32_MAX)
            return AtLine(cursor, "too many files");
        std::string path(item);
        // Converted before PathProblem, so a stored "..\x" is caught by its ".." part.
        std::replace(path.begin(), path.end(), '\\', '/');
        if (unsafe == UnsafePaths::Refuse) {
            if (std::string_view problem = PathProblem(path); !problem.empty())
                return AtLine(cursor, problem);
        }
        files.push_back(std::move(path));
    }
    return Bad("the index text ends before \"End of file list\"");
}

Status ReadLexicon(IndexTextCursor& cursor, IndexLexicon& lexicon) {
    lexicon = IndexLexicon{};
    std::string_view line, number, text;
    if (!cursor.NextLine(line))
        return Bad("the index text ends before the lexicon");
    std::int64_t n = 0;
    if (!SplitNumberAndText(line, number, text) || !ParseWhole(number, n) || n < 0)
        return AtLine(cursor, "the number of words and the title were expected");
    lexicon.title = std::string(text);
    // Each word takes a line of at least 5 bytes (1,""LF): a count that the rest of the
    // text cannot hold is refused before anything is allocated for it.
    const std::size_t rest = cursor.Text().size() - cursor.Offset();
    if (static_cast<std::uint64_t>(n) > rest / 5)
        return AtLine(cursor, "the index text is too short for " + std::to_string(n) + " words");
    const std::size_t count = static_cast<std::size_t>(n);
    lexicon.words.reserve(count);
    // Indexed by id, 1..count; slot 0 is unused.
    std::vector<bool> seen(count + 1, false);
    for (std::size_t i = 0; i < count; ++i) {
        if (!cursor.NextLine(line))
            return Bad("the index text ends before \"End of lexicon\"");
        if (!SplitNumberAndText(line, number, text))
            return AtLine(cursor, "a word id and a word were expected");
        // A marker that comes too early gets its own message instead of failing as a bad word id.
        if (text == kEndOfLexicon)
            return AtLine(cursor, "the lexicon ends after " + std::to_string(i) + " of " +
                                      std::to_string(count) + " words");
        std::int64_t id = 0;
        if (!ParseWhole(number, id) || id < 1 || static_cast<std::uint64_t>(id) > count)
            return AtLine(cursor, "the word id is not a number from 1 to " + std::to_string(count));
        if (seen[static_cast<std::size_t>(id)])
            return AtLine(cursor, "word id " + std::to_string(id) + " appears twice");
        seen[static_cast<std::size_t>(id)] = true;
        if (!IsIndexWord(text))
            return AtLine(cursor, "\"" + std::string(text.substr(0, 60)) +
                                      "\" is not a word of lower-case letters");
        // The strict "<" refuses a repeated word as well as one out of order.
        if (!lexicon.words.empty() && !(lexicon.words.back().word < text))
            return AtLine(cursor, "the words are not in ascending order");
        lexicon.words.push_back(LexiconLine{std::string(text), static_cast<std::uint32_t>(id)});
    }
    if (!cursor.NextLine(line))
        return Bad("the index text ends before \"End of lexicon\"");
    if (!SplitNumberAndText(line, number, text) || text != kEndOfLexicon)
        return AtLine(cursor,
                      "\"End of lexicon\" was expected after " + std::to_string(count) + " words");
    // The version is informational: a number that is not whole reads as 0.
    if (!ParseWhole(number, lexicon.version))
        lexicon.version = 0;
    return Status::Ok();
}

Status ReadIndexHeader(std::string_view text, IndexContents& contents, UnsafePaths unsafe) {
    contents = IndexContents{};
    IndexTextCursor cursor(text);
    if (Status s = ReadFileList(cursor, contents.files, unsafe); !s.ok())
        return s.WithPrefix("Error when reading file list: ");
    if (Status s = ReadLexicon(cursor, contents.lexicon); !s.ok())
        return s.WithPrefix("Error when reading lexicon: ");
    // The cursor now stands right after the "End of lexicon" line, where section 6 begins.
    contents.rowsOffset = cursor.Offset();
    return Status::Ok();
}

Status DecodeRow(std::string_view row, std::uint32_t width, std::vector<RowValue>& values,
                 std::uint64_t* columns, std::string* notAsWritten) {
    std::uint64_t column = 0; // next column to set
    if (columns)
        *columns = 0;
    if (notAsWritten)
        notAsWritten->clear();
    bool lastZero = false; // the token before was "0" or "-k"
    // An empty item covers zero columns, which fits only a width of 0.
    if (row.empty()) {
        if (width == 0)
            return Status::Ok();
        return Bad("the row is empty");
    }
    // With "<=", the token after the last comma is read too; a trailing "," gives an empty token,
    // which ParseWhole refuses.
    for (std::size_t start = 0; start <= row.size();) {
        std::size_t end = row.find(',', start);
        if (end == std::string_view::npos)
            end = row.size();
        const std::string_view token = row.substr(start, end - start);
        start = end + 1;
        bool zeros = false;
        std::string_view digits = token;
        if (!digits.empty() && digits.front() == '-') {
            zeros = true;
            digits.remove_prefix(1);
        }
        std::int64_t v = 0;
        // A second minus ("--3") reaches ParseWhole as "-3", and v < 0 refuses it. More than 10
        // digits are refused before parsing.
        if (digits.size() > 10 || !ParseWhole(digits, v) || v < 0)
            return Bad("\"" + std::string(token.substr(0, 20)) + "\" is not a row value");
        const bool zero = zeros || v == 0;
        // Only the first deviation is kept: "007" for a leading zero, "-1", or "0,-2" for zeros
        // beside a run.
        if (notAsWritten && notAsWritten->empty() &&
            ((digits.size() > 1 && digits.front() == '0') || (zeros && v == 1) ||
             (zero && lastZero)))
            *notAsWritten = "the row is not written as the index run writes rows (\"" +
                            std::string(token.substr(0, 20)) + "\")";
        lastZero = zero;
        if (zeros) {
            if (v == 0)
                return Bad("\"" + std::string(token) + "\" is not a row value");
            column += static_cast<std::uint64_t>(v);
            continue;
        }
        if (v > 255)
            return Bad("the value " + std::to_string(v) + " is above 255");
        // A "0" token moves the column on but stores nothing; only nonzero values are checked
        // against the width.
        if (v != 0) {
            if (column >= width)
                return Bad("the row holds more values than the " + std::to_string(width) +
                           " files of the index");
            values.push_back(
                RowValue{static_cast<std::uint32_t>(column), static_cast<std::uint8_t>(v)});
        }
        ++column;
    }
    // Width 5 and "5,-3" cover 4 columns, so the row is refused.
    if (column < width)
        return Bad("the row holds " + std::to_string(column) + " values for " +
                   std::to_string(width) + " files");
    if (columns)
        *columns = column;
    return Status::Ok();
}

Status DecodeRowBytes(std::string_view row, std::uint32_t width, std::vector<std::uint8_t>& bytes) {
    std::vector<RowValue> values;
    bytes.assign(width, 0);
    Status status = DecodeRow(row, width, values);
    // Values decoded before an error are still placed, so on failure bytes holds part of the row.
    // Each column is below width, because DecodeRow refuses a nonzero value at or past it.
    for (const RowValue& v : values)
        bytes[v.column] = v.value;
    return status;
}

namespace {

// ReadRow, with the number of columns the row covers and, when asked, why it is not
// written as the writer writes it.
Status ReadRowItem(IndexTextCursor& cursor, std::uint32_t width, std::vector<RowValue>& values,
                   std::uint64_t& columns, std::string* notAsWritten = nullptr) {
    values.clear();
    std::string_view line;
    std::string_view item;
    if (!cursor.NextLine(line))
        return Bad("the index text ends before the last occurrence row");
    if (!TakeQuoted(line, item) || !line.empty())
        return AtLine(cursor, "an occurrence row in double quotes was expected");
    // DecodeRow's message gets the line number put in front of it.
    if (Status s = DecodeRow(item, width, values, &columns, notAsWritten); !s.ok())
        return AtLine(cursor, s.message());
    return Status::Ok();
}

} // namespace

Status ReadRow(IndexTextCursor& cursor, std::uint32_t width, std::vector<RowValue>& values) {
    std::uint64_t columns = 0;
    return ReadRowItem(cursor, width, values, columns);
}

Status ReadOccurrenceRows(IndexTextCursor& cursor, std::uint32_t width, std::uint64_t count,
                          const RowVisitor& each) {
    std::vector<RowValue> values;
    std::uint64_t first = 0; // the columns of the first row
    for (std::uint64_t id = 1; id <= count; ++id) {
        std::uint64_t columns = 0;
        std::string problem;
        if (Status row = ReadRowItem(cursor, width, values, columns, &problem); !row.ok())
            return row;
        if (!problem.empty())
            return AtLine(cursor, problem);
        // The first row's column count is the reference for the others. With width 3, a first row
        // "-4" and a later "-3" (3 columns) are refused.
        if (id == 1)
            first = columns;
        if (columns != first)
            return AtLine(cursor, "the row covers " + std::to_string(columns) +
                                      " files, the first row " + std::to_string(first));
        // The visitor's status is returned as it is, without a line number.
        if (Status taken = each(id, values); !taken.ok())
            return taken;
    }
    std::string_view after;
    // Any further line, even an empty one left by an extra CR LF, is refused.
    if (cursor.NextLine(after))
        return AtLine(cursor, "the index text goes on after the last occurrence row");
    return Status::Ok();
}

} // namespace trovella
