#include "text/WordExtractor.h"

#include "base/Letters.h"
#include "base/NumberFormat.h"
#include "text/PlainTextMarkup.h"

#include <array>
#include <cstring>

namespace trovella {

namespace {

using ByteSet = std::array<bool, 256>;

constexpr unsigned char U(char c) {
    return static_cast<unsigned char>(c);
}

constexpr ByteSet MakeLetters() {
    ByteSet s{};
    for (char c : kAllLetters)
        s[U(c)] = true;
    return s;
}
constexpr ByteSet kLetter = MakeLetters();

constexpr ByteSet MakeSpecial() {
    ByteSet s{};
    for (char c : kAccentedLetters)
        s[U(c)] = true;
    for (char c : std::string_view("\xE6\xF0\xFE\x9C\xC6\xD0\xDE\x8C"))
        s[U(c)] = true;
    return s;
}
// The accented letters (Š Ž Ÿ among them) and Æ Ð Þ Œ in both cases. Lines are lower case when
// scanned, so in effect the lower-case ones matter; ß is not special.
constexpr ByteSet kSpecial = MakeSpecial();

constexpr char kEightSpaces[] = "        ";

constexpr std::string_view kAttachmentMarker = "content-transfer-encoding:base64";

// Whether line (trimmed) is, spaces aside and without regard to case, the header
// that starts a base64 e-mail attachment.
bool IsAttachmentMarker(const char* s, std::size_t n) {
    if (n < kAttachmentMarker.size() || (s[0] != 'c' && s[0] != 'C'))
        return false;
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] == ' ')
            continue;
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
        if (k == kAttachmentMarker.size() || c != kAttachmentMarker[k])
            return false;
        ++k;
    }
    return k == kAttachmentMarker.size();
}

bool HasThreeInARow(std::string_view w) {
    for (std::size_t i = 2; i < w.size(); ++i)
        if (w[i] == w[i - 1] && w[i] == w[i - 2])
            return true;
    return false;
}

bool HasSpecial(std::string_view w) {
    for (char c : w)
        if (kSpecial[U(c)])
            return true;
    return false;
}

} // namespace

WordExtractor::WordExtractor(WordSink& sink, Host& host, RunControl& control)
    : sink_(sink), host_(host), control_(control) {
    SetTagMarkers("HTML");
}

void WordExtractor::LoadCommonWords(const std::string& path) {
    common_ = trovella::LoadCommonWords(path);
}

bool WordExtractor::SetTagMarkers(std::string_view type) {
    if (type == "HTML")
        text_.SetMarkers("<", ">");
    else if (type == "C")
        text_.SetMarkers("/*", "*/");
    else
        return false;
    return true;
}

void WordExtractor::BeginFile(bool plainText) {
    common_.ClearSeen();
    text_.BeginFile(plainText);
}

void WordExtractor::SetCurrentLine(std::string_view line) {
    line_.assign(line);
    pos_ = 0;
}

void WordExtractor::NormaliseWhitespace(std::string& line) {
    std::size_t w = 0;
    const std::size_t n = line.size();
    for (std::size_t r = 0; r < n; ++r) {
        char c = line[r];
        if (c == '\b')
            continue;
        if (c == '\r' && r + 1 < n && line[r + 1] == '\n')
            ++r;
        unsigned char k = U(c);
        line[w++] = k == 9 || k == 10 || k == 12 || k == 13 || k == 160 ? ' ' : c;
    }
    line.resize(w);
}

void WordExtractor::ProcessLine() {
    // The sentinel space stays a space, and at the end.
    text_.ReadLine(line_, 0, line_.size());
    ScanLine();
}

std::string_view WordExtractor::ExtractWordAt() {
    if (pos_ >= line_.size())
        return {};
    const char* s = line_.data();
    std::size_t start = pos_;
    // The string's terminating NUL is not a letter, so the run always ends in bounds.
    // The whole run is taken however long it is, so that an over-long run cannot leave
    // a tail that counts as a word of its own.
    std::size_t p = start;
    while (kLetter[U(s[p])])
        ++p;
    pos_ = p;
    if (p - start > maxWordLength_)
        return {};
    return std::string_view(s + start, p - start);
}

void WordExtractor::Accept(std::string_view word) {
    if (common_.IsRepeated(word))
        return;
    if (excludeSpecial_ && HasSpecial(word))
        return;
    if (HasThreeInARow(word))
        return;
    sink_.RecordOccurrence(word);
}

void WordExtractor::ScanLine() {
    const std::size_t len = line_.size();
    pos_ = 0;
    if (len < 2)
        return;
    const std::size_t last = len - 1; // the sentinel
    const char* s = line_.data();
    std::size_t p = 0;
    while (p < last) {
        if (kLetter[U(s[p])]) {
            // As ExtractWordAt, inline: the terminating NUL ends the run in bounds.
            std::size_t start = p;
            while (kLetter[U(s[p])])
                ++p;
            if (p - start <= maxWordLength_)
                Accept(std::string_view(s + start, p - start));
            if (control_.StopRequested())
                break;
            continue;
        }
        // Skip to the next letter in one go; blanked markup eight spaces at a time.
        ++p;
        while (p + 8 <= last && std::memcmp(s + p, kEightSpaces, 8) == 0)
            p += 8;
        while (p < last && !kLetter[U(s[p])])
            ++p;
    }
    pos_ = p;
}

std::string WordsFoundSoFarText(std::size_t count) {
    return "Different words found so far: " + GroupDigits(static_cast<long long>(count));
}

void WordExtractor::ShowWordsFoundSoFar() {
    std::size_t count = sink_.DistinctWordCount();
    if (count <= wordsShown_ + 90)
        return;
    host_.SetLabel(Field::DifferentWordsFound, WordsFoundSoFarText(count));
    wordsShown_ = count;
}

bool WordExtractor::HandleLine() {
    // Trim spaces only; other whitespace becomes spaces later.
    std::size_t b = 0, e = line_.size();
    while (b < e && line_[b] == ' ')
        ++b;
    while (e > b && line_[e - 1] == ' ')
        --e;
    host_.Yield();
    if (b < e) {
        if (IsAttachmentMarker(line_.data() + b, e - b))
            return true;
        text_.ReadLine(line_, b, e);
        line_ += ' ';
        ScanLine();
        ShowWordsFoundSoFar();
    }
    return control_.StopRequested();
}

void WordExtractor::ExtractWordsFromText(std::string_view text) {
    BeginFile(true);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find("\r\n", start), text.size());
        line_.assign(text, start, end - start);
        if (HandleLine())
            return;
        start = end + 2;
    }
}

Status WordExtractor::ExtractWordsFromFile(const std::string& path, int lineMode,
                                           FileEncoding encoding) {
    BeginFile(!IsHtmlPath(path));
    reader_.SetLfEndsLine(lineMode == 2);
    if (Status opened = reader_.Open(path, encoding); !opened.ok())
        return opened;
    while (reader_.Next(line_))
        if (HandleLine())
            break;
    Status read = reader_.status();
    reader_.Close();
    return read;
}

} // namespace trovella
