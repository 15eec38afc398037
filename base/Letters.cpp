/*
 * Builds every lookup table at compile time from the header's letter strings, so each query costs
 * one array index per byte and never consults the locale. Pairing starts from the identity map, so
 * a byte outside the paired strings maps to itself. The static_asserts pin a few positions, so an
 * edit that shifts the header strings out of step fails to compile. The remaining helpers are
 * byte-wise scans over string_view that use npos for "not found".
 */
#include "base/Letters.h"

#include <algorithm>
#include <array>

namespace trovella {

namespace {

using ByteMap = std::array<unsigned char, 256>;
using ByteSet = std::array<bool, 256>;

// Goes through unsigned char so that bytes 128 to 255 index the tables as 128..255, never as the
// negative values a plain char may hold.
constexpr unsigned char U(char c) {
    return static_cast<unsigned char>(c);
}

constexpr ByteMap Identity() {
    ByteMap m{};
    for (int i = 0; i < 256; ++i)
        m[i] = static_cast<unsigned char>(i);
    return m;
}

// Pairs by position and stops at the shorter string. If a byte occurs twice in from, the later
// pairing wins.
constexpr ByteMap Pairing(std::string_view from, std::string_view to) {
    ByteMap m = Identity();
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
        m[U(from[i])] = U(to[i]);
    return m;
}

constexpr ByteSet SetOf(std::string_view chars) {
    ByteSet s{};
    for (char c : chars)
        s[U(c)] = true;
    return s;
}

// The tables hold every case pair of Windows-1252, so the table walk is its case mapping.
constexpr ByteMap kTableLower = Pairing(kUpperCaseLetters, kLowerCaseLetters);
// kLowerCaseLetters is one longer: its "ß" has no partner and maps to itself.
constexpr ByteMap kTableUpper = Pairing(kLowerCaseLetters, kUpperCaseLetters);
constexpr ByteSet kAccented = SetOf(kAccentedLetters);
constexpr ByteMap kPlain = Pairing(kAccentedLetters, kPlainEquivalents);
constexpr ByteSet kUmlaut = SetOf(kUmlautLetters);
constexpr ByteSet kLetter = SetOf(kAllLetters);
constexpr ByteSet kLowerLetter = SetOf(kLowerCaseLetters);

static_assert(kTableLower[U('\xC4')] == U('\xE4') && kTableLower[U('\x9F')] == U('\xFF'));
static_assert(kTableUpper[U('\xDF')] == U('\xDF') && kTableUpper[U('\xFF')] == U('\x9F'));
static_assert(kTableLower[U('\xD7')] == U('\xD7') && kTableUpper[U('\xF7')] == U('\xF7'));
static_assert(kTableLower[U('\x8E')] == U('\x9E') && kTableUpper[U('\x9E')] == U('\x8E'));
static_assert(kPlain[U('\x8E')] == U('Z') && kPlain[U('\x9E')] == U('z'));
static_assert(kLetter[U('\x8A')] && kLetter[U('\x9C')] && !kLetter[U('\xB5')] &&
              !kLetter[U('\xF7')]);

void MapCase(char* data, std::size_t size, const ByteMap& map) {
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(map[U(data[i])]);
}

} // namespace

bool HasNoAccentedLetters(std::string_view text) {
    for (char c : text)
        if (kAccented[U(c)])
            return false;
    return true;
}

void LowerCaseInPlace(char* data, std::size_t size) {
    MapCase(data, size, kTableLower);
}

void LowerCaseInPlace(std::string& text) {
    LowerCaseInPlace(text.data(), text.size());
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    LowerCaseInPlace(out);
    return out;
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    MapCase(out.data(), out.size(), kTableUpper);
    return out;
}

std::string RemoveAccents(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(kPlain[U(c)]);
    return out;
}

std::string TransliterateUmlauts(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (!kUmlaut[U(c)]) {
            out += c;
            continue;
        }
        // kUmlaut admitted c, so find succeeds, and the replacement is the two characters at 2n.
        // For example, the third umlaut letter (n = 2) takes replacement characters 4 and 5.
        std::size_t n = kUmlautLetters.find(c);
        out.append(kUmlautReplacements.substr(2 * n, 2));
    }
    return out;
}

// Transliteration must come first: letters that are in both tables would otherwise be reduced by
// RemoveAccents to one plain letter before their two-letter form could be produced.
std::string FoldToAscii(std::string_view text) {
    return RemoveAccents(TransliterateUmlauts(text));
}

bool IsLetterChar(char c) {
    return kLetter[U(c)];
}

bool IsLowerCaseLetter(char c) {
    return kLowerLetter[U(c)];
}

// Bytes 128 and up are word characters only through the letter table. They are rejected before the
// digit and extraChars tests, so such a byte listed in extraChars is never admitted.
bool IsWordChar(char c, bool allowDigits, std::string_view extraChars) {
    unsigned char k = U(c);
    if (kLetter[k])
        return true;
    if (k >= 128)
        return false;
    if (allowDigits && k >= '0' && k <= '9')
        return true;
    return extraChars.find(c) != std::string_view::npos;
}

std::size_t WordLength(std::string_view s, std::size_t p, bool allowDigits,
                       std::string_view extraChars, bool& endsAtSemicolon) {
    // A longer run is reported as 65000. endsAtSemicolon then tests the byte right after the cap,
    // which is still a letter, so it is false.
    constexpr std::size_t kMaxCount = 65000;
    std::size_t n = 0;
    if (p < s.size()) {
        std::size_t limit = std::min(s.size() - p, kMaxCount);
        // The usual case scans kLetter directly and skips IsWordChar's extra tests for each byte.
        if (!allowDigits && extraChars.empty()) {
            while (n < limit && kLetter[U(s[p + n])])
                ++n;
        } else {
            while (n < limit && IsWordChar(s[p + n], allowDigits, extraChars))
                ++n;
        }
    }
    // False when p is at or past the end, or when the word reaches the end of s; otherwise it
    // tests the first byte that is not a word character.
    endsAtSemicolon = p < s.size() && p + n < s.size() && s[p + n] == ';';
    return n;
}

std::size_t FirstCharFromSet(std::string_view s, std::size_t start, std::string_view set,
                             std::size_t& posInSet) {
    posInSet = std::string_view::npos;
    if (s.empty() || set.empty() || start >= s.size())
        return std::string_view::npos;
    // find_first_of gives the earliest position in s. set.find then gives the first index of that
    // byte in set, so a byte listed twice in set reports its first index.
    std::size_t p = s.find_first_of(set, start);
    if (p != std::string_view::npos)
        posInSet = set.find(s[p]);
    return p;
}

std::size_t FirstCharNotInSet(std::string_view s, std::size_t start, std::string_view set) {
    if (start >= s.size())
        return std::string_view::npos;
    return s.find_first_not_of(set, start);
}

std::string RemoveChars(std::string_view s, std::string_view set, std::size_t start) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        if (i < start || set.find(s[i]) == std::string_view::npos)
            out += s[i];
    return out;
}

void ReplaceCharsInSet(std::string& s, std::string_view set, std::string_view replacement) {
    if (set.empty() || s.find_first_of(set) == std::string::npos)
        return;
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (set.find(c) != std::string_view::npos)
            out.append(replacement);
        else
            out += c;
    }
    s = std::move(out);
}

std::string RemoveTrailingChars(std::string_view s, std::string_view set) {
    std::size_t n = s.size();
    while (n > 0 && set.find(s[n - 1]) != std::string_view::npos)
        --n;
    return std::string(s.substr(0, n));
}

// Tracks the length of the current run of equal bytes and resets it to 1 at each change. For
// example, "abbbc" with n = 3 reaches run 3 at index 3.
bool HasRunOfSameChar(std::string_view s, int n) {
    if (n < 1 || static_cast<std::size_t>(n) > s.size())
        return false;
    int run = 1;
    // With n = 1, any nonempty s qualifies here, before the loop, which never runs for a
    // one-character s.
    if (run >= n)
        return true;
    for (std::size_t i = 1; i < s.size(); ++i) {
        run = s[i] == s[i - 1] ? run + 1 : 1;
        if (run >= n)
            return true;
    }
    return false;
}

} // namespace trovella
