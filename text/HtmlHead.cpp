#include "text/HtmlHead.h"

#include "base/Codec1252.h"
#include "base/Letters.h"
#include "base/Strings.h"
#include "text/Entities.h"
#include "text/FileEncoding.h"
#include "text/LineReader.h"
#include "text/PlainTextMarkup.h"

#include <filesystem>

namespace trovella {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kTitleSearchLimit = 4096;
// A single head line is kept up to this size; a page whose title starts further into
// one line than this counts as without a title rather than holding the whole line.
constexpr std::size_t kMaxHeadLine = 4 * 1024 * 1024;
constexpr std::size_t kChunk = 16 * 1024;

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Where needle (ASCII, lower case, first byte not a letter) first occurs in text at or after from,
// letters compared without case. The 1252 case mapping never maps a byte into or out of ASCII, so
// this finds what a search of the lower-cased text finds, without copying the text: head lines can
// be megabytes long.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from = 0) {
    // Every needle starts with a byte that has no case, so memchr finds the candidates.
    for (std::size_t at = text.find(needle.front(), from);
         at != std::string_view::npos && at + needle.size() <= text.size();
         at = text.find(needle.front(), at + 1)) {
        std::size_t i = 1;
        for (; i < needle.size(); ++i) {
            char h = text[at + i];
            if (h >= 'A' && h <= 'Z')
                h = static_cast<char>(h + ('a' - 'A'));
            if (h != needle[i])
                break;
        }
        if (i == needle.size())
            return at;
    }
    return std::string::npos;
}

// The first text of a line of a plain file, or "" when it holds none.
std::string CleanFirstText(std::string line) {
    TrimLeadingControl(line);
    ReplaceAll(line, kCrLf, "\n");
    line = CollapseSpaces(line);
    ReplaceAll(line, "\n", " / ");
    // Each pass halves a run of separators, so this ends quickly.
    for (std::size_t before = 0; before != line.size();) {
        before = line.size();
        ReplaceAll(line, " /  / ", " / ");
    }
    RemoveControlChars(line);
    return line;
}

// The first text of the first line that holds any, at most n characters. Each line is
// looked at up to its first `look` characters.
std::string PlainFirstText(LineReader& reader, std::size_t n, std::size_t look) {
    std::string line;
    while (reader.Next(line)) {
        line.resize(ShownPrefixLength(line, look));
        std::string text = CleanFirstText(line);
        if (!text.empty())
            return text.substr(0, ShownPrefixLength(text, n));
    }
    return {};
}

std::string TitleOf(LineReader& reader) {
    std::string line;
    std::size_t sum = 0;
    for (;;) {
        if (sum > kTitleSearchLimit)
            return "Untitled";
        if (!reader.Next(line))
            return {};
        // A cut line is longer than the limit anyway.
        sum += reader.Truncated() ? kMaxHeadLine + 1 : line.size();
        line = std::string(TrimSpaces(line));
        if (line.empty())
            continue;
        std::size_t open = FindNoCase(line, "<title>");
        if (open != std::string::npos) {
            std::size_t start = open + 7;
            std::size_t close = FindNoCase(line, "</title>", start);
            std::string next;
            if (close == std::string::npos && !reader.Truncated() && reader.Next(next)) {
                line += ' ';
                line += next;
                close = FindNoCase(line, "</title>", start);
            }
            if (close == std::string::npos)
                close = line.size();
            return std::string(TrimSpaces(line.substr(start, close - start)));
        }
        if (FindNoCase(line, "</head>") != std::string::npos)
            return "Untitled";
    }
}

} // namespace

std::string GetHtmlTitle(const std::string& path, std::string& firstText, std::size_t n) {
    firstText.clear();
    if (!Exists(path))
        return "File not found";
    bool html = IsHtmlPath(path);
    // A plain file's line is looked at up to 4 n characters, each of which may be a
    // reference to a character beyond Windows-1252.
    const std::size_t look = n > kMaxHeadLine / 4 ? kMaxHeadLine : 4 * n;
    std::size_t keep =
        html ? kMaxHeadLine
             : (look > kMaxHeadLine / kMaxReferenceBeyond1252 ? kMaxHeadLine
                                                              : look * kMaxReferenceBeyond1252);
    LineReader reader(false, keep, kChunk);
    if (const Status opened = reader.Open(path, DetectFileEncoding(path)); !opened.ok())
        return "Error: " + opened.message();
    if (!html) {
        if (n == 0) // no line can yield text: nothing to read
            return "Not HTML file";
        firstText = PlainFirstText(reader, n, look);
        if (!reader.status().ok()) {
            firstText.clear();
            return "Error: " + reader.status().message();
        }
        return "Not HTML file";
    }
    std::string title = TitleOf(reader);
    if (!reader.status().ok())
        return "Error: " + reader.status().message();
    if (title.empty())
        return "No title";
    ReplaceAll(title, "&#151;", "&#8212;");
    return title;
}

std::string GetMetaContent(const std::string& path, const std::string& name, std::size_t limit) {
    if (!IsHtmlPath(path))
        return "Not HTML file";
    if (!Exists(path))
        return "File not found";
    LineReader reader(false, limit, kChunk);
    if (const Status opened = reader.Open(path, DetectFileEncoding(path)); !opened.ok())
        return "Error: " + opened.message();
    const std::string wanted = LowerCase(TrimSpaces(name));
    std::string line;
    std::size_t read = 0;
    while (read <= limit && reader.Next(line)) {
        read += reader.Truncated() ? limit + 1 : line.size();
        line = std::string(TrimSpaces(line));
        if (line.empty())
            continue;
        if (std::size_t meta = FindNoCase(line, "<meta "); meta != std::string::npos) {
            // From the space that ends "<meta ", so that it can start " name=".
            std::size_t attr = FindNoCase(line, " name=\"", meta + 5);
            std::size_t open = attr == std::string::npos ? attr : attr + 7;
            std::size_t close = open == std::string::npos ? open : line.find('"', open);
            if (close != std::string::npos &&
                LowerCase(TrimSpaces(line.substr(open, close - open))) == wanted) {
                std::size_t content = FindNoCase(line, " content=\"", close);
                std::size_t cOpen = content == std::string::npos ? content : content + 10;
                std::size_t cClose = cOpen == std::string::npos ? cOpen : line.find('"', cOpen);
                if (cClose != std::string::npos)
                    return std::string(TrimSpaces(line.substr(cOpen, cClose - cOpen)));
            }
        }
        if (FindNoCase(line, "</head>") != std::string::npos)
            return {};
    }
    if (!reader.status().ok())
        return "Error: " + reader.status().message();
    return {};
}

} // namespace trovella
