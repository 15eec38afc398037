/*
 * Tests the text report against FakeDisplay, which keeps the window's text in a string and applies
 * the same buffer-full rule as the large display. Each test builds a ReportFolder of found files
 * with its request and results, then runs ShowTextReport with a FakeDisplay and a ScriptedHost. It
 * checks the text, caption, caret, repaints and the returned TextReportEnd. A host yield callback
 * can hide the window partway through a report, and a small maxOutput makes the report end on a
 * full buffer.
 */
#include "reports/TextReport.h"

#include "base/Codec1252.h"

#include "tests/reports/ReportFixture.h"

#include <gtest/gtest.h>

namespace trovella {
namespace {

using test::Occurrences;
using test::ReportFolder;
using test::ScriptedHost;

// The large display window's text and its buffer rule, without a window.
class FakeDisplay : public ReportDisplay {
public:
    // Calling Output("") on the text it has just emptied resets the full and notice flags. Without
    // that call, a report that follows a closed or full one would start with nothing taken.
    void Start(const std::string& windowCaption, const std::string& bufferFullMessage) override {
        caption = windowCaption;
        notice_ = bufferFullMessage;
        text.clear();
        Output("", 0, false);
        visible = true;
        ++starts;
    }
    // The limit is tested on the length before appending, and only a length strictly past
    // maxOutput counts as full. So the piece that crosses the limit is kept whole, and the next
    // Output turns the text into the notice. With maxOutput 4000 and 4100 characters held, the
    // next call keeps 3588 characters and adds the notice.
    void Output(const std::string& s, int numCrLfs, bool toEnd) override {
        const std::size_t n = text.size();
        // An empty text is the only state that clears the full flag and lets the notice be shown
        // again.
        if (n == 0) {
            full_ = false;
            noticeShown_ = false;
        } else if (!full_ && n > maxOutput) {
            full_ = true;
        }
        if (!full_) {
            text += s;
            for (int i = 0; i < numCrLfs; ++i)
                text += "\r\n";
            // toEnds counts only the calls whose text was actually appended.
            if (toEnd)
                ++toEnds;
        }
        if (full_ && !noticeShown_) {
            // The notice is written once. When 512 characters or fewer are held, nothing of the
            // old text is left before it.
            text = text.substr(0, n > 512 ? n - 512 : 0) + " ...\r\n\r\n" + notice_ + "\r\n";
            noticeShown_ = true;
        }
    }
    bool IsVisible() const override { return visible; }
    bool BufferFull() const override { return full_; }
    void ShowEnd() override { caretAtEnd = true; }
    void ShowBeginning() override { caretAtEnd = false; }
    void Repaint() override { repainted.push_back(text); }
    std::size_t TextLength() const override { return text.size(); }
    // Asking for a length past the end leaves the text unchanged.
    void CutTo(std::size_t length) override { text.resize(std::min(length, text.size())); }

    std::string text, caption;
    std::size_t maxOutput = 61440;
    bool visible = false;
    bool caretAtEnd = false;
    int starts = 0, toEnds = 0;
    // Each entry is a snapshot of the whole text at one Repaint, so a test can see lines that were
    // later cut away.
    std::vector<std::string> repainted; // the text at each repaint

private:
    std::string notice_;
    bool full_ = false, noticeShown_ = false;
};

// Three files: an HTML file with entities in its title and body, a text file with five
// occurrences, and an HTML file without the word. The text file is shown by its opening text in
// quotes rather than by its title. sortMatches adds the line about decreasing occurrence.
TEST(TextReport, WholeText) {
    ReportFolder f;
    f.Add("a.htm",
          "<html><head><title>Caf&eacute; &quot;news&quot;</title></head><body>"
          "Caf\xE9 & Co \x97 5 &gt; 3 apple &#151; pie</body></html>",
          "Caf&eacute; &quot;news&quot; it&#8217;s a&#151;b", "Fruit &amp; more");
    f.Add("docs/b.txt", Occurrences(5), "Not HTML file", "Not HTML file", "apple <x>");
    f.Add("c.htm", "<title>x</title>no such word here", "x", "abc");
    f.results.searchWords = {"apple"};
    f.results.numFilesIndexed = 3;
    SearchRequest request = f.Request("Apple");
    request.sortMatches = true;
    request.sizeOfExtractIndex = 1;

    FakeDisplay display;
    ScriptedHost host;
    // A maximum of -1 means no limit on extracts, which ends the report with "All occurrences are
    // displayed."
    EXPECT_EQ(ShowTextReport(request, f.results, -1, display, host), TextReportEnd::Completed);
    const std::string top = f.Top();
    // In the expected text, &#151; becomes "--" while a raw \x97 byte stays as it is. The file
    // without the word still gets its title and path lines.
    EXPECT_EQ(display.text, "Search word: Apple\r\n"
                            "Files found: 3\r\n"
                            "\r\n"
                            "Results displayed in order of decreasing search word occurrence.\r\n"
                            "\r\n"
                            "Caf\xE9 \"news\" it's a--b\r\n"
                            "Description: Fruit & more\r\n" +
                                top + "a.htm\r\n" +
                                "6} ... Caf\xE9 & Co \x97 5 > 3 apple -- ...\r\n"
                                "\r\n"
                                "\"apple <x>\"\r\n" +
                                top + "docs/b.txt\r\n" +
                                "1} ... apple filler filler filler ...\r\n"
                                "2} ... filler filler filler apple filler filler filler ...\r\n"
                                "4} ... filler filler filler apple filler filler filler ...\r\n"
                                "6} ... filler filler filler apple filler filler filler ...\r\n"
                                "8} ... filler filler filler apple filler filler filler ...\r\n"
                                "Number of extracts: 5\r\n"
                                "\r\n"
                                "x\r\n" +
                                top + "c.htm\r\n" +
                                "\r\n"
                                "All occurrences are displayed.\r\n");
    EXPECT_EQ(display.caption, "Search results");
    EXPECT_FALSE(display.caretAtEnd);
    EXPECT_EQ(display.toEnds, 2);
}

// One word gives "Search word:" and no search type line. Several words add the type. A single-file
// search replaces "Files found" with a "File:" line and the path. More than 20 words gives the
// notice instead of a list, and a shorter expansion is listed sorted.
TEST(TextReport, HeaderLines) {
    std::vector<std::string> many;
    for (int i = 0; i < 25; ++i)
        many.push_back("ap" + std::string(1, static_cast<char>('a' + i)));
    struct Case {
        std::string typed;
        std::vector<std::string> words;
        bool singleFile;
        std::string header;
    };
    const std::vector<Case> cases = {
        {"apple", {"apple"}, false, "Search word: apple\r\nFiles found: 1\r\n\r\n"},
        {"apple pear fig",
         {"apple", "pear", "fig"},
         true,
         "Search words: apple pear fig\r\nSearch type: Any word\r\nFile: @a.htm\r\n\r\n"},
        {"ap*", many, false,
         "Search words: ap*\r\nThere are more than 20 actual search words.\r\n\r\n"
         "Search type: Any word\r\nFiles found: 1\r\n\r\n"},
        {"pe* apple",
         {"pear", "apple", "peach"},
         false,
         "Search words: pe* apple\r\nExpanded: apple, peach, pear\r\n\r\n"
         "Search type: Any word\r\nFiles found: 1\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ReportFolder f;
        f.Add("a.htm", "nothing", "A");
        f.results.searchWords = c.words;
        f.results.numFilesIndexed = 30;
        SearchRequest request = f.Request(c.typed);
        request.searchSingleFile = c.singleFile;
        FakeDisplay display;
        ScriptedHost host;
        ShowTextReport(request, f.results, -1, display, host);
        std::string header = c.header;
        // '@' in an expected header marks where the temporary top folder's path goes, since that
        // path is known only at run time.
        if (std::size_t at = header.find('@'); at != std::string::npos)
            header.replace(at, 1, f.Top());
        EXPECT_EQ(display.text.substr(0, header.size()), header);
    }
}

// The closing text depends on the maximum. With 3 of 13 occurrences the count line says "more than
// 12 possible", and a maximum of 1 gets its own singular wording.
TEST(TextReport, CountLinesAndClosingTexts) {
    struct Case {
        int max;
        std::vector<int> occurrences;
        std::string tail;
    };
    const std::vector<Case> cases = {
        {-1, {7}, "Number of extracts: 7\r\n\r\nAll occurrences are displayed.\r\n"},
        {3,
         {13},
         "Number of extracts: 3 (more than 12 possible)\r\n\r\n"
         "A maximum of 3 extracts were requested.  Some occurrences are not included above..\r\n"},
        {1,
         {2},
         "Number of extracts: 1 (2 possible)\r\n\r\n"
         "At most one extract was requested. Some occurrences are not included above.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        ReportFolder f;
        for (std::size_t i = 0; i < c.occurrences.size(); ++i)
            f.Add("f" + std::to_string(i) + ".txt", Occurrences(c.occurrences[i]), "T");
        f.results.searchWords = {"apple"};
        FakeDisplay display;
        ScriptedHost host;
        ShowTextReport(f.Request("apple"), f.results, c.max, display, host);
        const std::string& tail = c.tail;
        ASSERT_GE(display.text.size(), tail.size());
        EXPECT_EQ(display.text.substr(display.text.size() - tail.size()), tail);
        const int shown = c.max < 0 ? c.occurrences[0] : std::min(c.max, c.occurrences[0]);
        std::size_t extracts = 0;
        // The header line ends "apple\r\n", not "apple ", so only extracts are counted. Each
        // Occurrences extract holds one "apple ".
        for (std::size_t p = display.text.find("apple "); p != std::string::npos;
             p = display.text.find("apple ", p + 1))
            ++extracts;
        EXPECT_EQ(extracts, static_cast<std::size_t>(shown)) << display.text;
    }
}

// &quot; is decoded in any case, but &GT; and the upper-case <B> tags are kept as typed. A
// character outside Windows-1252 stays a decimal reference.
TEST(TextReport, ExtractAndTitleTransformation) {
    const std::vector<std::pair<std::string, std::string>> extracts = {
        {"<b>Word</b> &QUOT;a&quot; it&#8217;s &eacute; &#8216;q&#8217;",
         "Word \"a\" it's \xE9 'q'"},
        // A character beyond 1252 stays a reference, which the window and trvl show as it.
        {"Lights &mdash; 5&euro; &lt;x&gt; &#x3B1; &bogus;",
         "Lights \x97 5\x80 <x> &#945; &bogus;"},
        {"&Quot;&#151;&gt;&GT;<B>x</B>", "\"-->&GT;<B>x</B>"},
        {"\xC4&QUOT;\xE4&quot;", "\xC4\"\xE4\""},
    };
    for (const auto& [in, out] : extracts)
        EXPECT_EQ(TransformExtractForText(in), out) << in;
    // The reference left for a character outside Windows-1252 becomes that code point's UTF-8
    // bytes when the shown text is converted.
    EXPECT_EQ(Utf8FromShownText(TransformExtractForText("&#x3B1;")), "\xCE\xB1");
    EXPECT_EQ(ReplaceAllNoCase("aXbxc", "x", "--"), "a--b--c");
    // The match ignores case for Windows-1252 letters too, so both case forms of the letter are
    // replaced.
    EXPECT_EQ(ReplaceAllNoCase("\xC4\xE4", "\xE4", "."), "..");
    EXPECT_EQ(TitleForText("Caf&eacute; &amp;quot; &#8217;&#151;&QUOT;"), "Caf\xE9 \" '--&QUOT;");
}

// The file padded to 10300 characters gets one repaint that ends with a "Searching file ..." line.
// That line is gone from the final text, where the first extract follows the path. The small file
// causes no repaint.
TEST(TextReport, SearchingNoticeForLargeFiles) {
    ReportFolder f;
    std::string large = Occurrences(2);
    large += std::string(10300 - large.size(), ' ');
    f.Add("large.txt", large, "Large");
    f.Add("small.txt", Occurrences(1), "Small");
    f.results.searchWords = {"apple"};
    FakeDisplay display;
    ScriptedHost host;
    ShowTextReport(f.Request("apple"), f.results, -1, display, host);
    ASSERT_EQ(display.repainted.size(), 1u);
    EXPECT_TRUE(display.repainted[0].ends_with("large.txt\r\nSearching file ..."));
    EXPECT_EQ(display.text.find("Searching file"), std::string::npos);
    EXPECT_NE(display.text.find("large.txt\r\n1} ... apple"), std::string::npos) << display.text;
}

TEST(TextReport, ClosingTheWindowEndsTheReport) {
    for (int closeAt : {2, 4}) {
        SCOPED_TRACE(closeAt);
        ReportFolder f;
        f.Add("a.txt", Occurrences(3), "A");
        f.Add("b.txt", "no such word", "B");
        f.Add("c.txt", "none either", "C");
        f.results.searchWords = {"apple"};
        FakeDisplay display;
        ScriptedHost host;
        // The window is hidden at the given yield count. At yield 2 the first extract has been
        // written and the second file's title has not.
        host.onYield = [&] {
            if (host.yields == closeAt)
                display.visible = false;
        };
        EXPECT_EQ(ShowTextReport(f.Request("apple"), f.results, -1, display, host),
                  TextReportEnd::WindowClosed);
        EXPECT_EQ(display.text.find("All occurrences"), std::string::npos);
        EXPECT_EQ(display.text.find("B\r\n"), std::string::npos) << display.text;
        // Closed before the second extract: the first is the last one written.
        if (closeAt == 2) {
            EXPECT_TRUE(display.text.ends_with("1} ... apple filler ...\r\n")) << display.text;
        }
        // The next report starts with an empty window.
        host.onYield = nullptr;
        // The same display is reused for this second run, so it passes only if Start empties the
        // text left by the closed report.
        EXPECT_EQ(ShowTextReport(f.Request("apple"), f.results, -1, display, host),
                  TextReportEnd::Completed);
        EXPECT_TRUE(display.text.starts_with("Search word: apple\r\n"));
    }
}

// Thirty files of twenty extracts each run past the 4000-character limit. The report returns
// BufferFull, and cutting 512 characters before the notice keeps the final text under the limit.
TEST(TextReport, FullBufferEndsTheReport) {
    ReportFolder f;
    for (int i = 0; i < 30; ++i)
        f.Add("f" + std::to_string(i) + ".txt", Occurrences(20), "T");
    f.results.searchWords = {"apple"};
    FakeDisplay display;
    display.maxOutput = 4000;
    ScriptedHost host;
    EXPECT_EQ(ShowTextReport(f.Request("apple"), f.results, -1, display, host),
              TextReportEnd::BufferFull);
    EXPECT_TRUE(display.text.ends_with(" ...\r\n\r\nTHE REPORT BUFFER IS FULL.\r\n"));
    EXPECT_LT(display.text.size(), 4000u);
}

} // namespace
} // namespace trovella
