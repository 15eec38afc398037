#pragma once
// Lists and the multi-line boxes that hold them.
//
// A list is a 0-based text array; its count travels beside it. A multi-line box holds
// one entry per line: CR LF between entries and none after the last. Texts are
// Windows-1252 (or paths, which these routines only split and join).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovella {

// How SplitLines folds the letter case of the lines it stores.
enum class LetterFold { Lower = -1, None = 0, Upper = 1 };

// Splits text at its CR LF pairs into the list: each line trimmed of spaces, folded
// with LowerCase or UpperCase as asked, blank lines skipped. Returns the count; the
// list then holds exactly count entries, or one empty entry when the count is 0. A
// lone CR or LF is part of its line.
int SplitLines(std::string_view text, std::vector<std::string>& list,
               LetterFold fold = LetterFold::None);

// The included subfolders' names, one per CR LF line of text, exactly as they are: a
// folder's name may begin or end with spaces. Blank lines are skipped; the list holds one
// empty entry when there is no name, as after SplitLines.
int SplitFolderNames(const std::string& text, std::vector<std::string>& list);

// Every entry of list[first..last] followed by separator; the final separator is cut
// off unless keepLast. -1 stands for the list's first or last index; a range reaching
// outside the list is clipped to it, and a range that holds nothing gives "".
std::string JoinList(const std::vector<std::string>& list, std::string_view separator,
                     bool keepLast, std::int64_t first = -1, std::int64_t last = -1);

// The whole list joined with CR LF.
std::string JoinLines(const std::vector<std::string>& list, bool keepLast);

// Splits text from position start (0-based) on at every separator (ASCII and accented
// letters compare ignoring case) into the list, trimming each piece of spaces when
// trim. One separator at the beginning and one at the end are ignored; empty pieces
// stay ("a,,b" gives three entries, the middle one empty). Returns the count; the list
// then holds exactly count entries. When the text from start on is empty, returns 0
// and leaves the list untouched. An empty separator gives the whole text as one piece.
int SplitList(std::string_view text, std::string_view separator, std::size_t start,
              std::vector<std::string>& list, bool trim);

} // namespace trovella
