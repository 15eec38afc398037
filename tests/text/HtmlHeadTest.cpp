/*
 * Tests GetHtmlTitle and GetMetaContent, which read a file by path. The extension decides whether
 * it is HTML; for HTML the title or the named meta content is returned, and otherwise the first
 * line of text is returned through the first argument. Fixed strings report a missing file, a
 * directory, a page without a title or a file that is not HTML. Each case rewrites the same file
 * in one TempDir.
 */
#include "text/HtmlHead.h"
#include "base/Codec1252.h"
#include "tests/support/ScriptSamples.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace trovella {
namespace {

TEST(HtmlHead, Titles) {
    struct Case {
        const char* name;
        std::string page, want;
    };
    const std::vector<Case> cases = {
        {"one line", "<html><head>\r\n  <title> Hello World </title>\r\n</head>", "Hello World"},
        {"spans two lines", "<head><TITLE>Hello\r\nWorld</Title></head>", "Hello World"},
        {"no closing tag", "<title>Hello\r\nWorld\r\nmore", "Hello World"},
        {"closing tag far", "<title>Hello\r\nWorld\r\n</title>", "Hello World"},
        {"head ends first", "<head>\r\n</head>\r\n<title>Late</title>", "Untitled"},
        {"empty title", "<title></title>", "No title"},
        {"blank title", "<title>   </title>", "No title"},
        {"no title at all", "<p>text\r\n", "No title"},
        {"empty file", "", "No title"},
        {"em dash kept encoded", "<title>A &#151; B &amp; C</title>", "A &#8212; B &amp; C"},
        {"LF-only page is one line", "<html>\n<title>Unix</title>\n</html>\n", "Unix"},
        {"after 4096 characters", std::string(5000, 'x') + "\r\n<title>Late</title>", "Untitled"},
        {"just within 4096", std::string(4096, 'x') + "\r\n<title>In</title>", "In"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        std::string path = dir.Write("page.htm", c.page);
        // first starts as "old", so a reader that leaves it unchanged for an HTML file would fail
        // the check below.
        std::string first = "old";
        EXPECT_EQ(GetHtmlTitle(path, first, 80), c.want) << c.name;
        EXPECT_EQ(first, "") << c.name;
    }
}

// The title reader reads 16 KiB at a time: a tag, an entity, a multi-byte character and
// the line end between "<title>" and the rest of the title at every position across the
// boundary of the first read.
TEST(HtmlHead, TitleAcrossTheReadBoundary) {
    constexpr std::size_t kBoundary = 16 * 1024;
    const std::string title = "Caf\xC3\xA9 &amp; Tea";
    test::TempDir dir;
    for (const bool split : {false, true}) {
        const std::string tail =
            "<title>" + std::string(split ? "\r\n" : "") + title + "</title></head>";
        // page is built so that tail starts at offset at: 10 bytes of head, at - 13 x's, then 3
        // bytes of "-->". at runs from where the tail ends 2 bytes before the boundary to 2 bytes
        // past it, so every split point inside the tail meets the first read's end. The filler
        // sits in a comment so it is not text.
        for (std::size_t at = kBoundary - tail.size() - 2; at <= kBoundary + 2; ++at) {
            const std::string head = "<head><!--";
            const std::string page = head + std::string(at - head.size() - 3, 'x') + "-->" + tail;
            const std::string path = dir.Write("page.htm", page);
            std::string first;
            // The title comes back with its UTF-8 bytes and &amp; as written.
            EXPECT_EQ(GetHtmlTitle(path, first, 80), title) << "title from " << at;
        }
    }
}

TEST(HtmlHead, FirstTextOfOtherFiles) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t n;
        std::string want;
    };
    // Lines inside a CRLF line that are separated by bare LF are joined with " / ", and empty ones
    // are dropped. The tab in "a    b\tc" is removed after spaces collapse, giving "a bc". Only 4n
    // characters are read before cleaning: with n = 4 the 20 spaces fill all 16, so "abc" is never
    // reached.
    const std::vector<Case> cases = {
        {"first line", "Hello world\r\nsecond", 80, "Hello world"},
        {"skips empty lines", "\r\n \t \r\n\x01\r\nText", 80, "Text"},
        {"LF inside a line", "one\n\n\ntwo\nthree", 80, "one / two / three"},
        {"spaces collapsed", "a    b\tc", 80, "a bc"},
        {"cut to n", "abcdefghij", 4, "abcd"},
        {"cut to 4n before cleaning", std::string(20, ' ') + "\x01" + "abc", 4, ""},
        {"no text", "\r\n\r\n", 80, ""},
        {"n is 0", "abc", 0, ""},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        std::string path = dir.Write("notes.txt", c.text);
        std::string first;
        EXPECT_EQ(GetHtmlTitle(path, first, c.n), "Not HTML file") << c.name;
        EXPECT_EQ(first, c.want) << c.name;
    }
}

// A line in any script gives its first n characters, a character beyond Windows-1252
// counting as one, never cut inside one.
TEST(HtmlHead, FirstTextCountsCharactersOfEveryScript) {
    test::TempDir dir;
    for (const test::ScriptSample& sample : test::ScriptSamples()) {
        SCOPED_TRACE(sample.language);
        const std::string path = dir.Write("notes.txt", "\r\n  " + sample.utf8 + "\r\nmore\r\n");
        // Utf8Prefix gives the sample's first n characters, so 15 and 1 check that the cut falls
        // between whole characters; 200 returns the whole line.
        for (const std::size_t n : {std::size_t{80}, std::size_t{15}, std::size_t{1}}) {
            std::string first;
            EXPECT_EQ(GetHtmlTitle(path, first, n), "Not HTML file");
            EXPECT_EQ(Utf8FromShownText(first), test::Utf8Prefix(sample.utf8, n)) << n;
        }
        std::string first;
        GetHtmlTitle(path, first, 200);
        EXPECT_EQ(Utf8FromShownText(first), sample.utf8);
    }
}

TEST(HtmlHead, FileProblems) {
    test::TempDir dir;
    std::string first;
    // A missing .htm reports "File not found", but a missing .txt reports "Not HTML file", so the
    // extension is checked before the file is opened.
    EXPECT_EQ(GetHtmlTitle(dir / "missing.htm", first, 80), "File not found");
    EXPECT_EQ(GetMetaContent(dir / "missing.htm", "description", 6144), "File not found");
    EXPECT_EQ(GetMetaContent(dir / "missing.txt", "description", 6144), "Not HTML file");
    std::filesystem::create_directory(dir.path() / "folder.html");
    EXPECT_EQ(GetHtmlTitle(dir / "folder.html", first, 80), "Error: Is a directory");
    EXPECT_EQ(GetMetaContent(dir / "folder.html", "x", 6144), "Error: Is a directory");
    // The extension decides, not the content; case does not matter.
    std::string path = dir.Write("PAGE.HTML", "<title>Upper</title>");
    EXPECT_EQ(GetHtmlTitle(path, first, 80), "Upper");
    // Only the last extension counts; for a file that is not HTML, first receives the raw line,
    // tags included.
    path = dir.Write("page.htm.txt", "<title>T</title>");
    EXPECT_EQ(GetHtmlTitle(path, first, 80), "Not HTML file");
    EXPECT_EQ(first, "<title>T</title>");
}

TEST(HtmlHead, MetaContent) {
    struct Case {
        const char* name;
        std::string page, meta;
        std::size_t limit;
        std::string want;
    };
    const std::string desc = "<meta name=\"description\" content=\" A Page \">";
    // The name matches without regard to case or surrounding spaces, and the content is trimmed
    // but keeps its case. Only double-quoted attributes with name before content are found; the
    // search stops at </head> and after limit bytes, and a line that the limit cuts off yields
    // nothing.
    const std::vector<Case> cases = {
        {"plain", "<head>\r\n" + desc + "\r\n</head>", "Description", 6144, "A Page"},
        {"name with spaces", "<META NAME=\" Description \" CONTENT=\"Keep Case\">", " description ",
         6144, "Keep Case"},
        {"other name", "<meta name=\"keywords\" content=\"k\">\r\n" + desc, "description", 6144,
         "A Page"},
        {"single quotes", "<meta name='description' content='x'>", "description", 6144, ""},
        {"content first", "<meta content=\"x\" name=\"description\">", "description", 6144, ""},
        {"after head", "</head>\r\n" + desc, "description", 6144, ""},
        {"beyond the limit", std::string(100, 'x') + "\r\n" + desc, "description", 50, ""},
        {"line cut by the limit", desc, "description", 20, ""},
        {"empty file", "", "description", 6144, ""},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        std::string path = dir.Write("page.html", c.page);
        EXPECT_EQ(GetMetaContent(path, c.meta, c.limit), c.want) << c.name;
    }
}

} // namespace
} // namespace trovella
