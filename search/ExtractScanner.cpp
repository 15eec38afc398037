#include "search/ExtractScanner.h"

#include "textproc/Entities.h"
#include "textproc/Letters.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trovella {

namespace {

constexpr std::size_t npos = std::string::npos;

unsigned char U(char c) {
    return static_cast<unsigned char>(c);
}

// For every code: its lower-case letter when it is in the letter set (the upper- and
// lower-case tables), else a space. On a text of letters only, LowerCase maps each
// letter the same way whatever else the text holds.
const std::array<char, 256>& MatchChars() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t;
        t.fill(' ');
        for (char c : kAllLetters)
            t[U(c)] = LowerCase(std::string_view(&c, 1))[0];
        return t;
    }();
    return table;
}

// The integer nearest to num / den (den > 0, num >= 0), halves to the even one.
std::int64_t RoundHalfEven(std::int64_t num, std::int64_t den) {
    std::int64_t q = num / den, r = num % den;
    if (2 * r > den || (2 * r == den && q % 2 != 0))
        ++q;
    return q;
}

// Reads up to size bytes at offset; the count read, 0 at the end, -1 on an error.
long ReadAt(int fd, char* buffer, std::size_t size, std::int64_t offset) {
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = pread(fd, buffer + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return got > 0 ? static_cast<long>(got) : -1;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long>(got);
}

// Trims spaces, reduces runs of spaces to one, then runs of line breaks ("/ / ") to
// one "/ ".
std::string TidyPassage(std::string_view text) {
    std::string x;
    x.reserve(text.size());
    std::size_t b = text.find_first_not_of(' ');
    if (b == npos)
        return x;
    std::size_t e = text.find_last_not_of(' ');
    for (std::size_t i = b; i <= e; ++i) {
        char c = text[i];
        if (c == ' ' && !x.empty() && x.back() == ' ')
            continue;
        x += c;
        // Removing the newest "/ " of a "/ / " leaves a text without "/ / " again:
        // the same as replacing until none is left.
        if (x.size() >= 4 && x.compare(x.size() - 4, 4, "/ / ") == 0)
            x.resize(x.size() - 2);
    }
    return x;
}

} // namespace

bool FindWholeWord(std::size_t start, std::string_view text, std::string_view word,
                   std::size_t& position) {
    position = npos;
    if (word.empty())
        return false;
    while (start < text.size()) {
        std::size_t p = text.find(word, start);
        if (p == npos)
            return false;
        std::size_t after = p + word.size();
        if ((p == 0 || !IsLetterChar(text[p - 1])) &&
            (after >= text.size() || !IsLetterChar(text[after]))) {
            position = p;
            return true;
        }
        start = after;
    }
    return false;
}

std::size_t MaskMarkup(char* bytes, std::size_t size) {
    // Bytes that change outside markup (codes below 32, "<", ">"), and bytes that end a
    // stretch of markup ("<", ">", the zero byte): everything else is passed over in
    // tight loops.
    static constexpr auto kSpecial = [] {
        std::array<bool, 256> t{};
        for (int c = 0; c < 32; ++c)
            t[c] = true;
        t['<'] = t['>'] = true;
        return t;
    }();
    static constexpr auto kTagEnd = [] {
        std::array<bool, 256> t{};
        t[0] = t['<'] = t['>'] = true;
        return t;
    }();
    int depth = 0;
    std::size_t i = 0;
    while (i < size) {
        if (depth == 0) {
            while (i < size && !kSpecial[U(bytes[i])])
                ++i;
        } else {
            while (i < size && !kTagEnd[U(bytes[i])])
                bytes[i++] = ' ';
        }
        if (i == size)
            break;
        unsigned char b = U(bytes[i]);
        if (b == 0)
            return i;
        if (b == '<') {
            ++depth;
        } else if (b == '>') {
            if (depth > 0)
                --depth;
        } else if (depth == 0 && b == 13) {
            bytes[i++] = '/';
            continue;
        }
        bytes[i++] = ' ';
    }
    return size;
}

void BlankShortReferences(std::string& text) {
    const std::size_t n = text.size();
    for (std::size_t i = text.find('&'); i != npos; i = text.find('&', i + 1)) {
        std::size_t limit = std::min(n, i + 6);
        for (std::size_t j = i + 1; j < limit; ++j) {
            if (text[j] == ';') {
                std::fill(text.begin() + static_cast<std::ptrdiff_t>(i),
                          text.begin() + static_cast<std::ptrdiff_t>(j) + 1, ' ');
                break;
            }
        }
    }
}

void KeepLettersOnly(std::string& text) {
    const auto& matchChars = MatchChars();
    for (char& c : text)
        if (matchChars[U(c)] == ' ')
            c = ' ';
}

bool PhraseOccursAt(std::string_view text, std::size_t p, std::string_view phrase,
                    std::size_t lastWordOffset, std::size_t& lastWordPos) {
    std::size_t i = p;
    for (std::size_t k = 0; k < phrase.size(); ++k) {
        if (i >= text.size() || text[i] != phrase[k])
            return false;
        if (k == lastWordOffset)
            lastWordPos = i;
        if (text[i++] == ' ')
            while (i < text.size() && text[i] == ' ')
                ++i;
    }
    return i >= text.size() || text[i] == ' ';
}

void ExtractScanner::ScanFile(const std::string& path) {
    extracts_.clear();
    highestTenth_ = 0;
    phraseFound_ = false;

    const auto& words = settings.searchWords;
    phrase_.clear();
    for (const std::string& w : words) {
        if (w.empty()) {
            // A phrase with an empty word never occurs; single words still can.
            phrase_.clear();
            break;
        }
        if (!phrase_.empty())
            phrase_ += ' ';
        lastWordOffset_ = phrase_.size();
        phrase_ += w;
    }
    if (words.empty() || (PhraseMode() && phrase_.empty()))
        return;

    // O_NONBLOCK keeps a named pipe from blocking the open; only regular files are read.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        close(fd);
        return;
    }
    const std::int64_t fileLength = st.st_size;
    const auto& matchChars = MatchChars();

    std::int64_t chunkStart = 0;
    for (std::int64_t c = 0;; ++c) {
        const long got = ReadAt(fd, chunk_.data(), kScanChunkSize,
                                c * static_cast<std::int64_t>(kScanChunkSize));
        if (got <= 0)
            break;
        const std::size_t n = MaskMarkup(chunk_.data(), static_cast<std::size_t>(got));
        chunkText_.assign(chunk_.data(), n);
        DecodeEntities(chunkText_);
        // Blanking the references first and then mapping each character gives the same
        // as KeepLettersOnly followed by LowerCase of the whole text.
        chunkMatchText_.assign(chunkText_);
        BlankShortReferences(chunkMatchText_);
        for (char& ch : chunkMatchText_)
            ch = matchChars[U(ch)];

        ScanChunk(chunkStart, fileLength);
        if (phraseTestOnly && phraseFound_)
            break;
        if (LimitExceeded())
            break;
        chunkStart += static_cast<std::int64_t>(n);
        if (static_cast<std::size_t>(got) < kScanChunkSize)
            break;
    }
    close(fd);
}

bool ExtractScanner::LimitExceeded() const {
    if (settings.maxNumExtracts < 0)
        return false;
    return static_cast<std::int64_t>(extracts_.size()) >
           static_cast<std::int64_t>(settings.extractsFactor) * settings.maxNumExtracts;
}

void ExtractScanner::ScanChunk(std::int64_t chunkStart, std::int64_t fileLength) {
    const int halfWidth = (std::clamp(settings.sizeOfExtractIndex, 0, 8) + 1) * 10;
    const auto& words = settings.searchWords;
    const std::string_view match = chunkMatchText_;
    scanPos_ = 0;

    if (PhraseMode()) {
        const std::string& first = words.front();
        while (scanPos_ < match.size()) {
            std::size_t p;
            if (!FindWholeWord(scanPos_, match, first, p))
                return;
            scanPos_ = p;
            std::size_t q = p;
            if (!PhraseOccursAt(match, p, phrase_, lastWordOffset_, q)) {
                scanPos_ = p + first.size();
                continue;
            }
            if (phraseTestOnly) {
                phraseFound_ = true;
                return;
            }
            // The centre between the first and the last word. It is rounded half to even
            // with positions counted from 1, which picks the other neighbour than
            // rounding 0-based positions would.
            const std::size_t centre =
                static_cast<std::size_t>(RoundHalfEven(static_cast<std::int64_t>(p + q + 2), 2)) -
                1;
            std::string extract = BuildExtract(centre, words[words.size() / 2], halfWidth);
            // A one-letter word at the very end of the chunk leaves the extract ending on
            // it; going on from there would find it again and again.
            scanPos_ = std::max(scanPos_, p + 1);
            AddExtract(std::move(extract), chunkStart, p, fileLength);
            if (LimitExceeded())
                return;
        }
        return;
    }

    // Each word's next whole occurrence at or after the scan position. Words are made of
    // letters, so an occurrence never starts inside a rejected one, and the first whole
    // occurrence from a position stays the answer until the scan passes it: each word
    // is searched through the chunk once, however many words and extracts there are.
    nextWordPos_.resize(words.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        FindWholeWord(0, match, words[i], nextWordPos_[i]);
    while (scanPos_ < match.size()) {
        std::size_t best = npos, bestWord = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            std::size_t& p = nextWordPos_[i];
            if (p != npos && p < scanPos_)
                FindWholeWord(scanPos_, match, words[i], p);
            if (p < best) {
                best = p;
                bestWord = i;
            }
        }
        if (best == npos)
            return;
        std::string extract = BuildExtract(best, words[bestWord], halfWidth);
        scanPos_ = std::max(scanPos_, best + 1); // see the phrase loop
        AddExtract(std::move(extract), chunkStart, best, fileLength);
        if (LimitExceeded())
            return;
    }
}

void ExtractScanner::AddExtract(std::string extract, std::int64_t chunkStart, std::size_t position,
                                std::int64_t fileLength) {
    const int tenth = UpdateTenth(chunkStart, position, fileLength);
    std::string marked = std::to_string(tenth);
    marked += "} ";
    marked += extract;
    extracts_.push_back(std::move(marked));
}

std::string ExtractScanner::BuildExtract(std::size_t position, const std::string& word,
                                         int halfWidth) {
    const std::string& text = chunkText_;
    const std::size_t n = text.size();

    std::size_t s = position;
    for (int count = 0; count < halfWidth && s > 0;)
        if (text[--s] != ' ')
            ++count;
    // A phrase's middle word, taken at the centre, can reach past the end of the chunk.
    std::size_t e = position + word.size() - 1;
    for (int count = 0; e + 1 < n && count < halfWidth;)
        if (text[++e] != ' ')
            ++count;
    scanPos_ = e;

    std::string x = TidyPassage(std::string_view(text).substr(s, std::min(e, n - 1) + 1 - s));

    // Fragment trimming works with 1-based positions, 0 meaning "none".
    auto pos1 = [](std::size_t p) {
        return p == npos ? std::int64_t{0} : static_cast<std::int64_t>(p) + 1;
    };
    const std::int64_t w = pos1(LowerCase(x).find(LowerCase(word)));
    const std::int64_t f = pos1(x.find(' '));
    if (f > 0 && f < w && 4 * f < static_cast<std::int64_t>(x.size()))
        x.erase(0, static_cast<std::size_t>(f));
    const std::int64_t r = pos1(x.rfind(' '));
    const std::int64_t len = static_cast<std::int64_t>(x.size());
    if (r > 0 && r > w && 4 * (len - r) < len)
        x.resize(static_cast<std::size_t>(r - 1));

    std::string lower = LowerCase(x);
    const auto& words = settings.searchWords;
    for (std::size_t j = 0; j < words.size(); ++j) {
        const std::string& wj = words[j];
        std::size_t v;
        for (std::size_t start = 0; FindWholeWord(start, lower, wj, v);) {
            bool mark = x.compare(v, 2, "b>") != 0;
            if (mark && PhraseMode() && j >= 1) {
                std::size_t u;
                mark = FindWholeWord(0, lower, words[j - 1], u) && u < v;
            }
            if (!mark) {
                start = v + wj.size();
                continue;
            }
            for (std::string* t : {&x, &lower}) {
                t->insert(v + wj.size(), "</b>");
                t->insert(v, "<b>");
            }
            start = v + wj.size() + 7;
        }
    }
    return "... " + x + " ...";
}

int ExtractScanner::UpdateTenth(std::int64_t chunkStart, std::size_t position,
                                std::int64_t fileLength) {
    // The marker counts the chunk start and the position from 1 (so the first character
    // of a file of 100 bytes is at 0.2, rounded to 0 and raised to 1). Integer arithmetic
    // rounds exact halves to even, whatever the file length.
    const std::int64_t t =
        fileLength > 0
            ? RoundHalfEven(10 * (chunkStart + 1 + static_cast<std::int64_t>(position) + 1),
                            fileLength)
            : 10;
    // In 1..9 at or above the highest: taken; below the highest: the highest; outside
    // 1..9 and not below the highest: clamped.
    highestTenth_ = std::max(highestTenth_, static_cast<int>(std::clamp<std::int64_t>(t, 1, 9)));
    return highestTenth_;
}

} // namespace trovella
