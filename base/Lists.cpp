/*
 * Converts between CR LF separated box texts and string lists, and joins lists back with a
 * separator. SplitLines and SplitFolderNames leave one empty entry when nothing is found, so
 * list[0] can always be read. SplitList instead returns 0 and leaves the list alone for empty
 * input. SplitList matches separators on a LowerCase copy, whose byte positions equal the
 * original's.
 */
#include "base/Lists.h"

#include "base/Letters.h"
#include "base/Strings.h"

#include <algorithm>

namespace trovella {

int SplitLines(std::string_view text, std::vector<std::string>& list, LetterFold fold) {
    // The first kept line overwrites this empty entry and later ones are appended. A text holding
    // only blank lines therefore returns 0 with the empty entry in place.
    list.assign(1, std::string());
    int count = 0;
    std::size_t pos = 0;
    // The <= bound runs once for an empty text and for the empty tail after a final CR LF. After
    // the last line, pos passes size.
    while (pos <= text.size()) {
        std::size_t end = text.find(kCrLf, pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = TrimSpaces(text.substr(pos, end - pos));
        if (!line.empty()) {
            std::string entry = fold == LetterFold::Lower   ? LowerCase(line)
                                : fold == LetterFold::Upper ? UpperCase(line)
                                                            : std::string(line);
            if (count == 0)
                list[0] = std::move(entry);
            else
                list.push_back(std::move(entry));
            ++count;
        }
        pos = end + std::string_view(kCrLf).size();
    }
    return count;
}

std::string JoinList(const std::vector<std::string>& list, std::string_view separator,
                     bool keepLast, std::int64_t first, std::int64_t last) {
    const auto top = static_cast<std::int64_t>(list.size()) - 1;
    if (first == -1)
        first = 0;
    if (last == -1)
        last = top;
    // Clipping follows the -1 substitution. For example, a list of 3 with first 1 and last 10
    // joins entries 1 and 2. For an empty list, top is -1 and the loop never runs.
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, top);
    std::string joined;
    for (std::int64_t k = first; k <= last; ++k) {
        joined += list[static_cast<std::size_t>(k)];
        joined += separator;
    }
    if (!keepLast && !joined.empty())
        joined.resize(joined.size() - separator.size());
    return joined;
}

std::string JoinLines(const std::vector<std::string>& list, bool keepLast) {
    return JoinList(list, kCrLf, keepLast);
}

int SplitList(std::string_view text, std::string_view separator, std::size_t start,
              std::vector<std::string>& list, bool trim) {
    if (start >= text.size())
        return 0;
    std::string s(text.substr(start));
    auto store = [&](std::size_t index, std::string_view piece) {
        if (trim)
            piece = TrimSpaces(piece);
        // Growing to index + 1 stores pieces in order. The resize after the loop drops entries
        // left from an earlier, longer list.
        list.resize(index + 1);
        list[index] = std::string(piece);
    };
    if (separator.empty()) {
        store(0, s);
        return 1;
    }
    // Letters compare ignoring case: search a lower-cased copy, which keeps every
    // position (the folding is one byte for one byte).
    const std::string sep = LowerCase(separator);
    std::string folded = LowerCase(s);
    // The leading separator is erased from both copies by the same length, which keeps them
    // aligned. A missing trailing separator is added so that every piece, the last included, ends
    // at one.
    if (folded.starts_with(sep)) {
        s.erase(0, sep.size());
        folded.erase(0, sep.size());
    }
    if (!folded.ends_with(sep)) {
        s += separator;
        folded += sep;
    }
    std::size_t count = 0, pos = 0;
    while (pos < s.size()) {
        // A separator of several characters can overlap itself ("aa" in "aaa"),
        // leaving a tail without a separator: that tail is the last piece.
        const std::size_t found = std::min(folded.find(sep, pos), s.size());
        store(count, std::string_view(s).substr(pos, found - pos));
        ++count;
        // For example, "a,,b" becomes "a,,b," and gives "a", "", "b". The final separator leaves
        // pos at s.size().
        pos = found == s.size() ? found : found + sep.size();
    }
    list.resize(count);
    return static_cast<int>(count);
}

int SplitFolderNames(const std::string& text, std::vector<std::string>& list) {
    std::vector<std::string> pieces;
    // trim is false, so a line of only spaces stays as a name. Only truly empty lines are erased
    // next.
    if (!text.empty())
        pieces.resize(static_cast<std::size_t>(SplitList(text, kCrLf, 0, pieces, false)));
    std::erase(pieces, std::string());
    const int count = static_cast<int>(pieces.size());
    list = count > 0 ? std::move(pieces) : std::vector<std::string>(1);
    return count;
}

} // namespace trovella
