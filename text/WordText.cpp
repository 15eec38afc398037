#include "text/WordText.h"

#include "base/Letters.h"
#include "text/Entities.h"
#include "text/PlainTextMarkup.h"

#include <array>
#include <cstring>

namespace trovella {

namespace {

using ByteMap = std::array<unsigned char, 256>;

constexpr unsigned char U(char c) {
    return static_cast<unsigned char>(c);
}

// Lower case through the letter tables, and the whitespace that a line may hold turned
// into spaces, in one step.
constexpr ByteMap MakePrepareMap() {
    ByteMap m{};
    for (int i = 0; i < 256; ++i)
        m[i] = static_cast<unsigned char>(i);
    for (std::size_t i = 0; i < kUpperCaseLetters.size(); ++i)
        m[U(kUpperCaseLetters[i])] = U(kLowerCaseLetters[i]);
    for (unsigned char c : {9, 10, 12, 13, 160})
        m[c] = ' ';
    return m;
}
constexpr ByteMap kPrepare = MakePrepareMap();

// What a reader is shown of a character: the signs of markup are never shown, a CR is
// shown as "/" and the other control characters as spaces.
constexpr ByteMap MakeShownMap() {
    ByteMap m{};
    for (int i = 0; i < 256; ++i)
        m[i] = static_cast<unsigned char>(i < 32 || i == '<' || i == '>' ? ' ' : i);
    m[13] = '/';
    return m;
}
constexpr ByteMap kShown = MakeShownMap();

// The characters that step 2 turns into spaces, and the space itself.
constexpr bool IsLineSpace(char c) {
    return kPrepare[U(c)] == ' ';
}

} // namespace

void WordText::SetMarkers(std::string_view start, std::string_view end) {
    start_ = start;
    end_ = end;
}

void WordText::BeginFile(bool plainText) {
    // The plain-text rule is a rule about "<" and ">": other markers keep theirs.
    plain_ = plainText && start_ == "<" && end_ == ">";
    inMarkup_ = false;
    held_.clear();
    heldFor_ = 0;
}

void WordText::ReadLine(std::string& line, std::size_t begin, std::size_t end) {
    // Before the whitespace and the references change it: an LF inside the line (where CR
    // ends lines) still ends the markup's line, and a "<" that a reference gives is text.
    if (plain_)
        BlankPlainTextMarkup(line.data() + begin, end - begin, false);
    ReadRest(line, begin, end, nullptr);
}

void WordText::ReadRest(std::string& words, std::size_t begin, std::size_t end,
                        std::string* shown) {
    // Lower case and whitespace in one pass, moving the text to the front.
    char* s = words.data();
    char* t = shown ? shown->data() : nullptr;
    std::size_t w = 0;
    if (!std::memchr(s + begin, '\b', end - begin)) {
        for (std::size_t r = begin; r < end; ++r)
            s[r - begin] = static_cast<char>(kPrepare[U(s[r])]);
        if (t && begin > 0)
            std::memmove(t, t + begin, end - begin);
        w = end - begin;
    } else {
        for (std::size_t r = begin; r < end; ++r) {
            const unsigned char c = U(s[r]);
            s[w] = static_cast<char>(kPrepare[c]);
            if (t)
                t[w] = t[r];
            w += c != '\b';
        }
    }
    words.resize(w);
    if (shown)
        shown->resize(w);
    DecodeEntities(words, shown);
    BlankUnknownEntities(words, true);
    if (!plain_)
        BlankMarkup(words.data(), shown ? shown->data() : nullptr, words.size());
    if (shown)
        for (char& c : *shown)
            c = static_cast<char>(kShown[U(c)]);
}

void WordText::BlankMarkup(char* words, char* shown, std::size_t n) {
    const std::string_view text(words, n);
    const bool single = start_.size() == 1 && end_.size() == 1;
    // The next place of marker in text from `from` on; npos when there is none.
    const auto find = [&](const std::string& marker, std::size_t from) {
        if (!single)
            return text.find(marker, from);
        const void* hit = std::memchr(words + from, marker[0], n - from);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - words)
                   : std::string_view::npos;
    };
    std::size_t i = 0;
    while (i < n) {
        if (!inMarkup_) {
            i = find(start_, i);
            if (i == std::string_view::npos)
                return;
            inMarkup_ = true;
        }
        // The end is looked for from the start marker itself, as it always was.
        const std::size_t e = find(end_, i);
        const std::size_t stop = e == std::string_view::npos ? n : e + end_.size();
        std::memset(words + i, ' ', stop - i);
        if (shown)
            std::memset(shown + i, ' ', stop - i);
        if (e == std::string_view::npos)
            return;
        inMarkup_ = false;
        i = stop;
    }
}

bool WordText::Settles(std::string_view piece) const {
    for (const char c : piece) {
        if (c == '\r' || c == '\n')
            return true;
        if (heldFor_ == '<' ? c == '>' : IsLineSpace(c) || (plain_ && c == '<'))
            return true;
    }
    return false;
}

void WordText::ReadPiece(std::string_view piece, bool last, std::string& words,
                         std::string* shown) {
    const bool waits = !held_.empty() && !last && !Settles(piece);
    held_.append(piece);
    // Nothing in the piece can settle the held text: it waits on, unread.
    if (!waits)
        ReadHeld(last, words, shown);
    if (held_.size() > kMaxHeld)
        ReadHeld(true, words, shown);
}

void WordText::ReadHeld(bool lineEnds, std::string& words, std::string* shown) {
    buf_.assign(held_);
    const std::size_t n = buf_.size();
    std::size_t cut = n;
    heldFor_ = 0;
    if (plain_) {
        const std::size_t pending = BlankPlainTextMarkup(buf_.data(), n, !lineEnds);
        if (pending != kNoPendingTag) {
            cut = pending;
            heldFor_ = '<';
        }
    }
    if (!lineEnds && heldFor_ == 0) {
        // An "&" in the last run without a space: a ";" that follows may still blank it,
        // and it may begin a reference. What lies before is read the same whatever
        // follows. (Before a "<" still open everything is settled: the "<" becomes a
        // space either way.)
        std::size_t from = n;
        while (from > 0 && !IsLineSpace(buf_[from - 1]))
            --from;
        if (const void* amp = std::memchr(buf_.data() + from, '&', n - from)) {
            cut = static_cast<std::size_t>(static_cast<const char*>(amp) - buf_.data());
            heldFor_ = '&';
        }
    }
    held_.erase(0, cut);
    if (cut == 0)
        return;
    buf_.resize(cut);
    if (shown)
        shownBuf_.assign(buf_);
    ReadRest(buf_, 0, cut, shown ? &shownBuf_ : nullptr);
    words += buf_;
    if (shown)
        *shown += shownBuf_;
}

} // namespace trovella
