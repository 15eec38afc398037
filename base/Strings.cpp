/*
 * Byte-level text helpers that look only at ASCII characters, so 1252 text and paths pass through.
 * StripEntityRemnants consults CharacterBeyond1252 to keep references to characters outside 1252.
 */
#include "base/Strings.h"

#include "base/Codec1252.h"

namespace trovella {

std::string_view TrimSpaces(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return {};
    // At least one non-space exists here, so find_last_not_of finds one.
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    if (from.empty())
        return;
    std::string out;
    std::size_t start = 0;
    // Searching resumes after each match, so "aaa" with "aa" replaced by "b" gives "ba".
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, start)) {
        out.append(s, start, p - start);
        out.append(to);
        start = p + from.size();
    }
    // With a non-empty from, start stays 0 only when nothing matched; s is then left uncopied.
    if (start == 0)
        return;
    out.append(s, start, std::string::npos);
    s = std::move(out);
}

std::string StripEntityRemnants(std::string_view text) {
    // Without an "&" or a double space, neither pass would change anything.
    if (text.find('&') == std::string_view::npos && text.find("  ") == std::string_view::npos)
        return std::string(text); // nothing to strip: most titles
    std::string kept;
    kept.reserve(text.size());
    bool skipping = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::size_t length = 0;
        // When CharacterBeyond1252 recognises a reference, it sets length, and the whole reference
        // is copied and stepped past.
        if (c == '&' && !skipping && CharacterBeyond1252(text.substr(i), length) != 0) {
            kept.append(text.substr(i, length)); // a character, shown as such at the edge
            i += length - 1;
        } else if (c == ' ') {
            skipping = false;
            kept += c;
        } else if (c == '&') {
            skipping = true;
        } else if (skipping) {
            if (c == ';')
                skipping = false;
        } else {
            kept += c;
        }
    }
    std::string out;
    out.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        out += kept[i];
        // Removed references leave double spaces: "Fish &amp; Chips" becomes "Fish  Chips" in the
        // first pass, then "Fish Chips" here.
        if (kept[i] == ' ' && i + 1 < kept.size() && kept[i + 1] == ' ')
            ++i; // the pair's second space goes
    }
    return out;
}

} // namespace trovella
