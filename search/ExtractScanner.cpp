#include "search/ExtractScanner.h"

#include "base/Codec1252.h"

#include "base/Letters.h"
#include "base/RegularFile.h"
#include "documents/DocumentCache.h"
#include "text/PlainTextMarkup.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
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

// For every character of the words' text (WordText.h, lower case already): itself when
// it is a letter of the words, else a space. ignoreAccents: every letter also without
// its accent.
const std::array<char, 256>& MatchChars(bool ignoreAccents) {
    static const auto make = [](bool plain) {
        std::array<char, 256> t;
        t.fill(' ');
        for (int k = 0; k < 256; ++k) {
            const char c = static_cast<char>(k);
            if (IsLetterChar(c))
                t[static_cast<std::size_t>(k)] =
                    plain ? RemoveAccents(std::string_view(&c, 1))[0] : c;
        }
        return t;
    };
    static const std::array<char, 256> tables[2] = {make(false), make(true)};
    return tables[ignoreAccents ? 1 : 0];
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

// What the text read so far tells about a question.
enum class Seen { kNo, kYes, kNeedMore };

// The front of the joined text is dropped once this much lies before the chunk that
// the next chunk reaches back into; rarely, so that little is moved.
constexpr std::int64_t kDropAt = 8 * static_cast<std::int64_t>(kScanChunkSize);

// A stretch of nothing but spaces is kept no longer than this: whole chunks of it are
// left out, so that a phrase still open across megabytes of markup keeps little text.
// The extracts show the same, as spaces are neither counted nor shown twice; only a
// phrase whose words such a stretch parts may be centred elsewhere in it.
constexpr std::size_t kMaxBlankRun = 4 * kScanChunkSize;

// The first whole-word occurrence of word in text that begins in [start, limit): one
// with no letter right before or right after it. kNeedMore when one may begin there
// that the text cannot tell yet (it is not complete); start then gets where to go on.
Seen FindWholeWordIn(std::string_view text, bool complete, bool fileEnds, std::size_t& start,
                     std::size_t limit, std::string_view word, std::size_t& position) {
    position = npos;
    if (word.empty())
        return Seen::kNo;
    const std::size_t size = text.size(), len = word.size();
    // Occurrences that begin before the limit lie within the view; the rest of the text
    // is not searched.
    const std::string_view view = text.substr(0, std::min(size, limit + len));
    while (start < limit) {
        std::size_t p = view.find(word, start);
        if (p == npos || p >= limit) {
            if (!complete && limit + len > size) {
                // Only one that runs past the end of the text can be missing.
                start = std::max(start, size + 1 >= len ? size + 1 - len : 0);
                return Seen::kNeedMore;
            }
            return Seen::kNo;
        }
        const std::size_t after = p + len;
        if (p > 0 && IsLetterChar(text[p - 1])) {
            start = after;
            continue;
        }
        if (after == size && !complete) {
            start = p;
            return Seen::kNeedMore;
        }
        if (after < size ? !IsLetterChar(text[after]) : fileEnds) {
            position = p;
            return Seen::kYes;
        }
        start = after;
    }
    return Seen::kNo;
}

} // namespace

// A stretch of the joined text, with its twin, that the positions of one chunk's scan
// count from.
struct ExtractScanner::Window {
    std::string_view text;
    std::string_view match;
    // Whether it holds all that the scan of the chunk may use; otherwise more of the
    // file is still to be read, and what lies at its end is not known yet.
    bool complete = false;
    // Whether its end is the end of the file's text (never while incomplete).
    bool fileEnds = false;
    // The chunk's own text.
    std::size_t chunkBegin = 0, chunkEnd = 0;
};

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

void ExtractScanner::ScanFile(const std::string& path) {
    extracts_.clear();
    highestTenth_ = 0;
    phraseFound_ = false;

    // Without accents, the words and the text are both matched as if they had none: a
    // letter stands for one letter either way, so every position stays as it was.
    words_ = settings.searchWords;
    if (settings.ignoreAccents)
        for (std::string& w : words_)
            w = RemoveAccents(w);
    matchChars_ = &MatchChars(settings.ignoreAccents);
    const auto& words = words_;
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

    // A document is scanned in its text, as the index run read it; a text file that only
    // bears a document's name (an index made without documents may hold one) is scanned
    // as the file it is.
    std::int64_t fileLength = 0;
    bool html = IsHtmlPath(path);
    document_.clear();
    if (const DocumentKind kind = DocumentKindOf(path); kind != DocumentKind::None) {
        DocumentText text;
        if (DocumentCache::User().Get(path, kind, text).ok()) {
            document_ = std::move(text.text);
            fileLength = static_cast<std::int64_t>(document_.size());
            // Its text holds no markup: "<" and ">" are written as references.
            html = false;
            if (fileLength == 0)
                return;
        } else if (LooksLikeDocument(path, kind)) {
            return; // a PDF's or a zip's bytes are no passage to show
        }
    }
    if (document_.empty()) {
        fd_ = OpenRegularFile(path, &fileLength);
        if (fd_ < 0)
            return;
        if (fileLength <= 0) {
            CloseSource();
            return;
        }
    }
    const int halfWidth = (std::clamp(settings.sizeOfExtractIndex, 0, 8) + 1) * 10;

    {
        // The same bytes decide as in the index run's file check; a document's text is
        // engine text already.
        std::string head(kEncodingSniffBytes, '\0');
        const long got = ReadSource(head.data(), head.size(), 0);
        head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        decoder_.Reset(document_.empty() ? DetectEncoding(head, html) : FileEncoding::Windows1252);
    }
    chunksRead_ = 0;
    atEnd_ = false;
    wordText_.BeginFile(!html);
    text_.clear();
    match_.clear();
    sections_.clear();
    firstSection_ = 0;
    origin_ = 0;
    readEnd_ = 0;
    blankRun_ = 0;
    scanPos_ = 0;
    if (PhraseMode())
        matcher_.Start(phrase_, lastWordOffset_);

    if (PhraseMode() && phraseTestOnly) {
        // Only whether the phrase occurs: the text is matched as it is read and kept
        // nowhere.
        while (!atEnd_ && matcher_.Found().empty())
            ReadChunk();
        phraseFound_ = !matcher_.Found().empty();
        CloseSource();
        return;
    }

    // Kept from file to file, so that scanning allocates nothing after the first file.
    text_.reserve(static_cast<std::size_t>(kDropAt) + 4 * kScanChunkSize);
    match_.reserve(text_.capacity());
    for (std::int64_t c = 0;; ++c) {
        if (c >= chunksRead_)
            ReadChunk();
        if (c >= chunksRead_)
            break;
        if (!ScanChunk(c, halfWidth, fileLength))
            break;
        // The next chunk reaches back into this one and no further.
        const std::int64_t keep = SectionOf(c).start;
        if (keep - origin_ >= kDropAt) {
            const auto n = static_cast<std::size_t>(keep - origin_);
            text_.erase(0, n);
            match_.erase(0, n);
            origin_ = keep;
        }
        for (; firstSection_ < c; ++firstSection_)
            sections_.pop_front();
    }
    CloseSource();
}

long ExtractScanner::ReadSource(char* buffer, std::size_t size, std::int64_t offset) const {
    if (fd_ >= 0)
        return ReadAt(fd_, buffer, size, offset);
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= document_.size())
        return 0;
    const std::size_t n = std::min(size, document_.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, document_.data() + offset, n);
    return static_cast<long>(n);
}

void ExtractScanner::CloseSource() {
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    document_.clear();
}

void ExtractScanner::ReadChunk() {
    if (atEnd_)
        return;
    const std::int64_t c = chunksRead_;
    const std::int64_t offset = c * static_cast<std::int64_t>(kScanChunkSize);
    long got = ReadSource(chunk_.data(), kScanChunkSize, offset);
    // A read error ends the text as the end of the file does.
    if (got < 0)
        got = 0;
    if (static_cast<std::size_t>(got) < kScanChunkSize)
        atEnd_ = true;
    std::string_view piece(chunk_.data(), static_cast<std::size_t>(got));
    if (!decoder_.PassesThrough()) {
        decoded_.clear();
        decoder_.Decode(chunk_.data(), piece.size(), decoded_);
        if (atEnd_)
            decoder_.Finish(decoded_);
        piece = decoded_;
    }
    // The file's bytes per character of its text (1 unless it was decoded), so that a
    // position in the text is a position in the file for the tenth markers.
    const double bytesPerChar = decoder_.PassesThrough() || piece.empty()
                                    ? 1.0
                                    : static_cast<double>(got) / static_cast<double>(piece.size());
    const std::size_t heldBefore = wordText_.Held();
    const bool keepText = !phraseTestOnly || !PhraseMode();
    chunkWords_.clear();
    chunkShown_.clear();
    wordText_.ReadPiece(piece, atEnd_, chunkWords_, keepText ? &chunkShown_ : nullptr);
    if (got == 0 && chunkWords_.empty()) {
        if (PhraseMode())
            matcher_.Finish(readEnd_);
        return;
    }
    const auto& matchChars = *matchChars_;
    for (char& m : chunkWords_)
        m = matchChars[U(m)];

    if (!keepText) {
        matcher_.Feed(chunkWords_, readEnd_);
        readEnd_ += static_cast<std::int64_t>(chunkWords_.size());
    } else {
        // Text held back from the chunk before begins this chunk's text.
        const auto lead = static_cast<std::int64_t>(static_cast<double>(heldBefore) * bytesPerChar);
        sections_.push_back({TextEnd(), std::max<std::int64_t>(offset - lead, 0), bytesPerChar});
        const bool blank = chunkWords_.find_first_not_of(' ') == npos &&
                           chunkShown_.find_first_not_of(' ') == npos;
        if (blank && blankRun_ >= kMaxBlankRun) {
            blankRun_ += chunkWords_.size();
        } else {
            if (PhraseMode())
                matcher_.Feed(chunkWords_, TextEnd());
            text_ += chunkShown_;
            match_ += chunkWords_;
            std::size_t tail = 0;
            while (tail < chunkWords_.size() && chunkWords_[chunkWords_.size() - 1 - tail] == ' ' &&
                   chunkShown_[chunkShown_.size() - 1 - tail] == ' ')
                ++tail;
            blankRun_ = blank ? blankRun_ + tail : tail;
        }
        readEnd_ = TextEnd();
    }
    if (atEnd_ && PhraseMode())
        matcher_.Finish(readEnd_);
    ++chunksRead_;
}

ExtractScanner::Window ExtractScanner::WindowFor(std::int64_t c, std::int64_t last) const {
    last = std::max(last, c + 1);
    const std::int64_t start = SectionOf(c > 0 ? c - 1 : 0).start;
    Window w;
    // The text of chunks c-1 to last once the chunk after last is read (which settles how
    // last ends) or the file has ended; until then, what is read so far.
    w.complete = atEnd_ || chunksRead_ >= last + 2;
    const std::int64_t end = chunksRead_ >= last + 2 ? SectionOf(last + 1).start : TextEnd();
    w.fileEnds = atEnd_ && end == TextEnd();
    const auto from = static_cast<std::size_t>(start - origin_);
    const auto size = static_cast<std::size_t>(end - start);
    w.text = std::string_view(text_).substr(from, size);
    w.match = std::string_view(match_).substr(from, size);
    w.chunkBegin = static_cast<std::size_t>(SectionOf(c).start - start);
    w.chunkEnd = static_cast<std::size_t>(SectionEnd(c) - start);
    return w;
}

bool ExtractScanner::LimitExceeded() const {
    if (settings.maxNumExtracts < 0)
        return false;
    return static_cast<std::int64_t>(extracts_.size()) >
           static_cast<std::int64_t>(settings.extractsFactor) * settings.maxNumExtracts;
}

bool ExtractScanner::ScanChunk(std::int64_t c, int halfWidth, std::int64_t fileLength) {
    const auto& words = words_;
    const std::int64_t chunkStart = SectionOf(c).chunkStart;
    const double bytesPerChar = SectionOf(c).bytesPerChar;
    Window w = WindowFor(c);
    // Positions below count from the start of the window, which stays put while the
    // window grows.
    const std::int64_t windowStart = SectionOf(c).start - static_cast<std::int64_t>(w.chunkBegin);
    std::size_t pos = std::max(
        w.chunkBegin, static_cast<std::size_t>(std::max(scanPos_ - windowStart, std::int64_t{0})));
    std::string extract;
    std::size_t end = 0;

    auto readMore = [&] {
        ReadChunk();
        w = WindowFor(c);
    };
    auto add = [&](std::size_t position) {
        const auto inChunk =
            static_cast<std::size_t>(static_cast<double>(position - w.chunkBegin) * bytesPerChar);
        AddExtract(std::move(extract), chunkStart, inChunk, fileLength);
        return !LimitExceeded();
    };

    if (PhraseMode()) {
        // Every occurrence that begins in this chunk is found once no match still under
        // way began before the chunk's end.
        while (!atEnd_ && matcher_.OpenFrom() < SectionEnd(c))
            ReadChunk();
        auto& found = matcher_.Found();
        while (!found.empty() && found.front().first < SectionEnd(c)) {
            const PhraseMatcher::Occurrence o = found.front();
            const auto p = static_cast<std::size_t>(o.first - windowStart);
            if (p < pos) {
                found.pop_front();
                continue;
            }
            // The passage is taken from the chunks around the phrase, however far it
            // reaches.
            std::int64_t last = c + 1;
            while (last + 1 < chunksRead_ && SectionOf(last + 1).start < o.end)
                ++last;
            w = WindowFor(c, last);
            const auto q = static_cast<std::size_t>(o.lastWord - windowStart);
            // The centre between the first and the last word. It is rounded half to even
            // with positions counted from 1 at the start of the chunk's text, which picks
            // the other neighbour than rounding 0-based positions would.
            const auto b = static_cast<std::int64_t>(w.chunkBegin);
            const auto pq = static_cast<std::int64_t>(p + q) - 2 * b;
            const auto centre = static_cast<std::size_t>(b + RoundHalfEven(pq + 2, 2) - 1);
            if (!BuildExtract(w, centre, words[words.size() / 2], halfWidth, extract, end)) {
                ReadChunk();
                continue;
            }
            found.pop_front();
            // A one-letter word at the very end of the text leaves the extract ending on
            // it; going on from there would find it again and again.
            pos = std::max(end, p + 1);
            if (!add(p))
                return false;
        }
        scanPos_ = windowStart + static_cast<std::int64_t>(pos);
        return true;
    }

    // Each word's next whole occurrence at or after the scan position. Words are made of
    // letters, so an occurrence never starts inside a rejected one, and the first whole
    // occurrence from a position stays the answer until the scan passes it: each word
    // is searched through the chunk once, however many words and extracts there are.
    wordStates_.assign(words.size(), WordState{pos, true});
    for (;;) {
        std::size_t best = npos, bestWord = 0, firstOpen = npos;
        for (std::size_t i = 0; i < words.size(); ++i) {
            WordState& st = wordStates_[i];
            if (!st.open && st.pos != npos && st.pos < pos)
                st = {pos, true};
            if (st.open) {
                std::size_t from = std::max(st.pos, pos), p;
                const Seen seen =
                    FindWholeWordIn(w.match, w.complete, w.fileEnds, from, w.chunkEnd, words[i], p);
                if (seen == Seen::kNeedMore)
                    st = {from, true};
                else
                    st = {seen == Seen::kYes ? p : npos, false};
            }
            if (st.open) {
                firstOpen = std::min(firstOpen, st.pos);
            } else if (st.pos < best) {
                best = st.pos;
                bestWord = i;
            }
        }
        // A word still open may occur before the best one, in what is still to be read.
        if (firstOpen <= best && firstOpen != npos) {
            readMore();
            continue;
        }
        if (best == npos)
            break;
        if (!BuildExtract(w, best, words[bestWord], halfWidth, extract, end)) {
            readMore();
            continue;
        }
        pos = std::max(end, best + 1); // see the phrase loop
        if (!add(best))
            return false;
    }
    scanPos_ = windowStart + static_cast<std::int64_t>(pos);
    return true;
}

void ExtractScanner::AddExtract(std::string extract, std::int64_t chunkStart, std::size_t position,
                                std::int64_t fileLength) {
    const int tenth = UpdateTenth(chunkStart, position, fileLength);
    std::string marked = std::to_string(tenth);
    marked += "} ";
    marked += extract;
    extracts_.push_back(std::move(marked));
}

bool ExtractScanner::BuildExtract(const Window& w, std::size_t position, const std::string& word,
                                  int halfWidth, std::string& extract, std::size_t& end) {
    const std::string_view text = w.text;
    const std::size_t n = text.size();

    // A phrase's middle word, taken at the centre, can reach past the end of the text.
    // A reference to a character beyond Windows-1252 counts as the one character it shows.
    std::size_t e = position + word.size() - 1;
    int reached = 0;
    while (e + 1 < n && reached < halfWidth) {
        std::size_t length = 0;
        if (text[++e] == '&' && CharacterBeyond1252(text.substr(e), length) != 0)
            e += length - 1;
        if (text[e] != ' ')
            ++reached;
    }
    if (reached < halfWidth && !w.complete)
        return false;
    end = e;
    std::size_t s = position;
    for (int count = 0; count < halfWidth && s > 0;) {
        --s;
        if (const std::size_t length = ShownReferenceBefore(text, s + 1); length > 0)
            s -= length - 1;
        if (text[s] != ' ')
            ++count;
    }

    std::string x = TidyPassage(text.substr(s, std::min(e, n - 1) + 1 - s));

    // Fragment trimming works with 1-based positions of characters, 0 meaning "none".
    auto pos1 = [&x](std::size_t p) {
        return p == npos ? std::int64_t{0}
                         : static_cast<std::int64_t>(ShownCharacterCount(x.substr(0, p))) + 1;
    };
    const std::int64_t wp = pos1(Comparable(x).find(LowerCase(word)));
    const std::size_t firstSpace = x.find(' ');
    const std::int64_t f = pos1(firstSpace);
    if (f > 0 && f < wp && 4 * f < static_cast<std::int64_t>(ShownCharacterCount(x)))
        x.erase(0, firstSpace + 1);
    const std::size_t lastSpace = x.rfind(' ');
    const std::int64_t r = pos1(lastSpace);
    const std::int64_t len = static_cast<std::int64_t>(ShownCharacterCount(x));
    if (r > 0 && r > wp && 4 * (len - r) < len)
        x.resize(lastSpace);

    std::string lower = Comparable(x);
    const auto& words = words_;
    boldStarts_.clear();
    for (std::size_t j = 0; j < words.size(); ++j) {
        const std::string& wj = words[j];
        std::size_t v;
        for (std::size_t start = 0; FindWholeWord(start, lower, wj, v);) {
            bool mark = x.compare(v, 2, "b>") != 0;
            if (mark && PhraseMode() && j >= 1) {
                std::size_t u;
                mark = FindWholeWord(0, lower, words[j - 1], u) && u < v;
            }
            // A word searched for twice is highlighted once.
            if (mark && std::find(boldStarts_.begin(), boldStarts_.end(), v) != boldStarts_.end())
                mark = false;
            if (!mark) {
                start = v + wj.size();
                continue;
            }
            for (std::string* t : {&x, &lower}) {
                t->insert(v + wj.size(), "</b>");
                t->insert(v, "<b>");
            }
            for (std::size_t& b : boldStarts_)
                if (b > v)
                    b += 7;
            boldStarts_.push_back(v + 3);
            start = v + wj.size() + 7;
        }
    }
    extract = "... " + x + " ...";
    return true;
}

std::string ExtractScanner::Comparable(std::string_view text) const {
    return settings.ignoreAccents ? RemoveAccents(LowerCase(text)) : LowerCase(text);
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
