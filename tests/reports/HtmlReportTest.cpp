/*
 * Checks WriteHtmlReport against whole pages and page parts: a fixed head, a summary table, then
 * one block per found file with link, description, path and numbered extracts, then a closing text
 * and a tail. The report talks to a scripted host that records captions, message boxes and yields,
 * and to a RunControl whose stop flag ends it early. The page is first written to a temporary file
 * that then becomes the page, so a failed write leaves the previous page untouched. FullDisk
 * injects write failures through the file-system option.
 */
#include "reports/HtmlReport.h"

#include "base/ProgramTexts.h"
#include "reports/HtmlEscaping.h"
#include "tests/reports/ReportFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

namespace trovella {
namespace {

namespace fs = std::filesystem;
using test::Occurrences;
using test::ReportFolder;
using test::ScriptedHost;

// A report's result together with the page text read back from its path.
struct Written {
    HtmlReportResult result;
    std::string page;
};

// Writes the report to out/trvl.htm under the folder, creating out first. It takes a limit on
// extracts per file and a kept-files caption that the host must show again at the end.
Written Write(const ReportFolder& folder, const SearchRequest& request, int maxNum,
              ScriptedHost& host, RunControl& control, const std::string& kept = "kept") {
    HtmlReportOptions options;
    options.reportPath = folder.dir / "out/trvl.htm";
    options.keptFilesText = kept;
    fs::create_directories(folder.dir / "out");
    Written w;
    w.result = WriteHtmlReport(request, folder.results, maxNum, host, control, options);
    w.page = test::ReadAll(options.reportPath);
    return w;
}

// The same with a fresh host and control. A maxNum of -1 shows every occurrence, as the closing
// texts of the count test confirm.
Written Write(const ReportFolder& folder, const SearchRequest& request, int maxNum = -1) {
    ScriptedHost host;
    RunControl control;
    return Write(folder, request, maxNum, host, control);
}

// The summary table: from its opening tag up to the end of its closing line.
std::string Summary(const std::string& page) {
    const std::size_t b = page.find("<center><table border=\"0\"");
    const std::size_t e = page.find("</table><p></center>\r\n");
    // If either marker is missing the result is "", so every expected part fails to match.
    if (b == std::string::npos || e == std::string::npos)
        return "";
    // 22 is the length of "</table><p></center>" plus CR LF, so the slice ends just after the
    // closing line.
    return page.substr(b, e + 22 - b);
}

// The fixed opening of every page, declared as windows-1252, up to where the summary table begins.
const std::string kHead =
    "<html><head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n"
    "<title>Search results</title>\r\n"
    "</head><body bgcolor=\"#F0F8F8\">\r\n"
    "<blockquote><font face=\"Trebuchet MS,Arial,Tahoma,Verdana,Sans-serif,Helvetica\">\r\n"
    "\r\n"
    "<center><table border=\"6\" cellpadding=\"6\">\r\n"
    "\r\n"
    "<tr><td align=\"center\">\r\n"
    "<font face=\"Trebuchet MS,Arial,Tahoma,Verdana,Sans-serif,Helvetica\">\r\n"
    "\r\n"
    "<font size=\"-1\">\r\n"
    "Trovella - Search</font><br>\r\n"
    "<font size=\"+1\">\r\n"
    "<b>Search Results</b></font>\r\n"
    "</font></td></tr></table></center><br>\r\n"
    "\r\n";

// The fixed end of every page, whether it was completed or stopped.
const std::string kTail = "</font></blockquote>\r\n\r\n</BODY></HTML>\r\n\r\n";

TEST(HtmlReport, WholePage) {
    ReportFolder f;
    // There are three files: an HTML page with title and description, a text file whose link text
    // is its opening text, and a page without the word, which keeps only its link and path.
    f.Add("a.htm",
          "<html><head><title>Caf&eacute; &quot;news&quot;</title></head><body>"
          "Caf\xE9 & Co \x97 5 &gt; 3 apple &#151; pie</body></html>",
          "Caf&eacute; &quot;news&quot;", "Fruit &amp; more");
    // A file that is not HTML is shown by its opening text, as in the results box.
    f.Add("docs/b.txt", Occurrences(5), "Not HTML file", "Not HTML file", "apple <x> & \"y\"");
    f.Add("c.htm", "<title>x</title>no such word here", "x", "abc");
    f.results.searchWords = {"apple"};
    f.results.numFilesIndexed = 3;
    SearchRequest request = f.Request("Apple");
    request.sortMatches = true;
    request.displayFilepaths = true;
    request.sizeOfExtractIndex = 1;

    ScriptedHost host;
    RunControl control;
    // "three files" is the caption the results field must show again once the report is done.
    const Written w = Write(f, request, -1, host, control, "three files");
    const std::string top = f.Top();
    const std::string url = "file://" + top;
    EXPECT_EQ(w.result.path, f.dir / "out/trvl.htm");
    EXPECT_FALSE(w.result.stopped);
    EXPECT_EQ(w.result.status.message(), "");
    // Titles and descriptions keep their references, escaped once. The text file's opening text is
    // quoted and escaped as link text. Five extracts on b.txt earn a count line, while the single
    // one on a.htm does not.
    EXPECT_EQ(w.page,
              kHead +
                  "<center><table border=\"0\" cellpadding=\"4\" cellspacing=\"0\">\r\n"
                  "<tr><td align=\"right\" valign=\"top\" width=\"25%\">Search&#160;word:</td>\r\n"
                  "<td colspan=\"3\" align=\"left\"><b>Apple</b></td></tr>\r\n"
                  "<tr><td align=\"right\">Files found:</td>\r\n"
                  "<td colspan=\"2\"><b>3</b></td></tr>\r\n"
                  "<tr><td colspan=\"3\" align=\"center\">Results displayed in order of "
                  "decreasing search&#160;word&#160;occurrence.</td></tr>\r\n"
                  "</table><p></center>\r\n"
                  "\r\n"
                  "<a href=\"" +
                  url + "a.htm\" target=\"_blank\">Caf&eacute; &quot;news&quot;</a><br>\r\n" +
                  "<font size=\"-1\"><I>Description:</I> Fruit &amp; more</font><br>\r\n"
                  "<font size=\"-1\">" +
                  top + "a.htm</font><br>\r\n" +
                  "<font size=\"-1\">\r\n"
                  "6} ... Caf&eacute; &amp; Co  &#8212;  5 &gt; 3 <b>apple</b> &#8212; ...<br>\r\n"
                  "<br></font>\r\n"
                  "<a href=\"" +
                  url +
                  "docs/b.txt\" target=\"_blank\">&quot;apple &lt;x&gt; &amp; "
                  "&quot;y&quot;&quot;</a><br>\r\n" +
                  "<font size=\"-1\">" + top + "docs/b.txt</font><br>\r\n" +
                  "<font size=\"-1\">\r\n"
                  "1} ... <b>apple</b> filler filler filler ...<br>\r\n"
                  "2} ... filler filler filler <b>apple</b> filler filler filler ...<br>\r\n"
                  "4} ... filler filler filler <b>apple</b> filler filler filler ...<br>\r\n"
                  "6} ... filler filler filler <b>apple</b> filler filler filler ...<br>\r\n"
                  "8} ... filler filler filler <b>apple</b> filler filler filler ...<br>\r\n"
                  "Number of extracts: 5<br>\r\n"
                  "<br></font>\r\n"
                  "<a href=\"" +
                  url + "c.htm\" target=\"_blank\">x</a><br>\r\n" + "<font size=\"-1\">" + top +
                  "c.htm</font><br>\r\n" + "<br>\r\n" + "All occurrences are displayed.\r\n\r\n" +
                  kTail);

    using Label = std::pair<Field, std::string>;
    // The caption gains a dot per step, from two to five, while the button reads Stop. Then the
    // button returns to "Report ->" and the results field gets the kept text back.
    EXPECT_EQ(host.labels, (std::vector<Label>{
                               {Field::SearchResults, "Now generating HTML report .."},
                               {Field::ReportButton, "Stop"},
                               {Field::SearchResults, "Now generating HTML report ..."},
                               {Field::SearchResults, "Now generating HTML report ...."},
                               {Field::SearchResults, "Now generating HTML report ....."},
                               {Field::ReportButton, "Report ->"},
                               {Field::SearchResults, "three files"},
                           }));
    EXPECT_TRUE(host.messages.empty());
    // Three yields for three files.
    EXPECT_EQ(host.yields, 3);
    // Only the page is left in the folder: the temporary copy became it.
    EXPECT_EQ(std::distance(fs::directory_iterator(f.dir / "out"), fs::directory_iterator()), 1);
}

// Compares only the summary table. A "@" in an expected text stands for the top folder.
TEST(HtmlReport, SummaryRows) {
    std::vector<std::string> many;
    // 25 words, apa through apy, more than the 20 the summary will list one by one.
    for (int i = 0; i < 25; ++i)
        many.push_back("ap" + std::string(1, static_cast<char>('a' + i)));
    struct Case {
        const char* name;
        std::string typed;
        std::vector<std::string> words;
        bool singleFile;
        std::vector<std::string> present, absent;
    };
    // A single word shows neither search type nor expansions. Several words in one file add the
    // search type and a File row in place of Files found. A stem with over 20 expansions gives a
    // "There are" row and moves Files found into a cell. One with fewer lists all search words
    // sorted: apple, peach, pear.
    const std::vector<Case> cases = {
        {"one word, all files",
         "apple",
         {"apple"},
         false,
         {"<tr><td align=\"right\">Files found:</td>\r\n<td colspan=\"2\"><b>1</b></td></tr>\r\n"
          "</table>"},
         {"Search type", "Expanded", "There are", "File:"}},
        {"three words, single file",
         "apple pear fig",
         {"apple", "pear", "fig"},
         true,
         {"Search&#160;words:</td>",
          "<tr><td align=\"right\">Search type:</td>\r\n<td align=\"left\"><b>Any "
          "word</b></td>\r\n<td width=\"16\">&nbsp;</td>\r\n<td>&nbsp;</td>\r\n</tr>\r\n"
          "<tr><td align=\"right\">File:</td><td colspan=\"3\" align=\"left\"><b>@a.htm"
          "</b></td></table><p></center>\r\n"},
         {"Files found"}},
        {"stem with 25 expansions",
         "ap*",
         many,
         false,
         {"<tr><td align=\"right\">There are</td>\r\n<td colspan=\"3\" align=\"left\">\r\n"
          "more than 20 actual search words.\r\n</td></tr>\r\n",
          "<td align=\"left\">Files found: <b>1</b></td>\r\n"},
         {"Expanded"}},
        {"stem with 3 expansions",
         "pe* apple",
         {"pear", "apple", "peach"},
         false,
         {"<tr><td align=\"right\" valign=\"top\">Expanded:</td>\r\n<td colspan=\"3\" "
          "align=\"left\">apple, peach, pear</td></tr>\r\n"},
         {"There are"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportFolder f;
        f.Add("a.htm", "apple", "A");
        f.results.searchWords = c.words;
        f.results.numFilesIndexed = 30;
        SearchRequest request = f.Request(c.typed);
        request.searchSingleFile = c.singleFile;
        // Only the summary is searched, so text from the file blocks cannot satisfy a present or
        // absent check.
        const std::string summary = Summary(Write(f, request).page);
        // Each expected text is taken by value so its placeholder can be replaced in a copy.
        for (std::string s : c.present) {
            if (std::size_t at = s.find('@'); at != std::string::npos)
                s.replace(at, 1, f.Top());
            EXPECT_NE(summary.find(s), std::string::npos) << s << "\nin\n" << summary;
        }
        for (const std::string& s : c.absent)
            EXPECT_EQ(summary.find(s), std::string::npos) << s;
    }
}

// Per file, this checks how many extracts are shown and which count line follows them. The closing
// text depends on whether any file was cut and whether the limit is one.
TEST(HtmlReport, CountLinesAndClosingTexts) {
    struct Case {
        int max;
        std::vector<int> occurrences;       // per file
        std::vector<std::string> countLine; // per file, "" for none
        std::vector<int> shown;             // extracts written per file
        std::string closing;
    };
    // Uncut files of 7 and 5 extracts get a count line, while 4 or fewer do not. A cut file always
    // gets one, with what was possible; 13 occurrences under a limit of 3 read "more than 12". 3
    // occurrences at a limit of 3 are no cut, so the closing says all are shown.
    const std::vector<Case> cases = {
        {-1, {7, 4}, {"Number of extracts: 7<br>", ""}, {7, 4}, "All occurrences are displayed."},
        {3,
         {7, 13, 2},
         {"Number of extracts: 3 (7 possible)<br>",
          "Number of extracts: 3 (more than 12 possible)<br>", ""},
         {3, 3, 2},
         "A maximum of 3 extracts were requested.  Some occurrences are not included above."},
        {1,
         {1, 2},
         {"", "Number of extracts: 1 (2 possible)<br>"},
         {1, 1},
         "At most one extract was requested. Some occurrences are not included above."},
        {3, {3, 1}, {"", ""}, {3, 1}, "All occurrences are displayed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        ReportFolder f;
        for (std::size_t i = 0; i < c.occurrences.size(); ++i)
            f.Add("f" + std::to_string(i) + ".txt", Occurrences(c.occurrences[i]), "T");
        f.results.searchWords = {"apple"};
        const std::string page = Write(f, f.Request("apple"), c.max).page;
        // The file blocks in order, each from its link up to the next one.
        std::vector<std::string> blocks;
        // At the last link find returns npos, so that block's substr runs to the page's end and
        // the loop stops.
        for (std::size_t p = page.find("<a href="); p != std::string::npos;) {
            const std::size_t next = page.find("<a href=", p + 1);
            blocks.push_back(page.substr(p, next - p));
            p = next;
        }
        ASSERT_EQ(blocks.size(), c.occurrences.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const std::string& b = blocks[i];
            std::size_t extracts = 0;
            // Each extract line carries one bold match, so counting matches counts the extracts
            // shown.
            for (std::size_t p = b.find("<b>apple</b>"); p != std::string::npos;
                 p = b.find("<b>apple</b>", p + 1))
                ++extracts;
            EXPECT_EQ(extracts, static_cast<std::size_t>(c.shown[i])) << b;
            if (c.countLine[i].empty())
                EXPECT_EQ(b.find("Number of extracts"), std::string::npos) << b;
            else
                EXPECT_NE(b.find("<br>\r\n" + c.countLine[i] + "\r\n<br></font>\r\n"),
                          std::string::npos)
                    << b;
        }
        // The closing text must follow the last block directly and come just before the tail.
        EXPECT_NE(page.find("<br></font>\r\n" + c.closing + "\r\n\r\n" + kTail), std::string::npos)
            << page;
    }
}

// A found path that climbs out of the top folder still gets its link and title, but the file
// outside is never read for extracts.
TEST(HtmlReport, PathsLeavingTheTopFolderAreNotRead) {
    ReportFolder f;
    f.dir.Write("outside.txt", Occurrences(3));
    f.Add("ok.txt", Occurrences(1), "Inside");
    // Pushed after ok.txt, so it becomes the last block on the page.
    f.results.filesFound.push_back("../outside.txt");
    f.results.titles.push_back("Outside");
    f.results.searchWords = {"apple"};
    const std::string page = Write(f, f.Request("apple")).page;
    const std::size_t outside = page.find(">Outside</a><br>\r\n<br>\r\nAll occurrences");
    EXPECT_NE(outside, std::string::npos) << page;
    // No bold match after that link means the three occurrences in the outside file were not read.
    EXPECT_EQ(page.find("<b>apple</b>", outside), std::string::npos);
}

// Every tag of the page, by name.
std::set<std::string> TagNames(const std::string& page) {
    std::set<std::string> names;
    // A '<' followed by neither a letter nor '/' adds "" or "/", so matching the expected set also
    // shows that no stray '<' reached the page.
    for (std::size_t p = page.find('<'); p != std::string::npos; p = page.find('<', p + 1)) {
        std::size_t e = p + 1;
        if (e < page.size() && page[e] == '/')
            ++e;
        while (e < page.size() && std::isalpha(static_cast<unsigned char>(page[e])))
            ++e;
        names.insert(page.substr(p + 1, e - p - 1));
    }
    return names;
}

// The file name, title, description, typed words, window caption and content all carry markup. The
// page may hold only the template's own tag names.
TEST(HtmlReport, MarkupFromFilesShowsAsText) {
    ReportFolder f;
    const std::string name = "a\"b<script>.htm";
    f.Add(name,
          "<title>t</title><script>alert(1)</script> apple &lt;img src=x onerror=alert(1)&gt; "
          "&amp;lt;iframe&amp;gt; \"q\" apple <b>apple</b>",
          "<script>alert(1)</script>\" onmouseover=\"x", "<img src=x onerror=alert(1)>");
    f.results.searchWords = {"apple", "src"};
    f.results.numFilesIndexed = 1;
    // The typed text is escaped once, so its "&amp;" appears as "&amp;amp;".
    SearchRequest request = f.Request("<i>apple\" src&amp;");
    request.windowCaption = "Search <u>x</u>";
    request.searchSingleFile = true;
    request.displayFilepaths = true;
    request.sizeOfExtractIndex = 8;
    const std::string page = Write(f, request).page;

    EXPECT_EQ(
        TagNames(page),
        (std::set<std::string>{"html", "head",       "meta",        "title",   "/title", "/head",
                               "body", "blockquote", "center",      "/center", "table",  "/table",
                               "tr",   "/tr",        "td",          "/td",     "font",   "/font",
                               "b",    "/b",         "br",          "p",       "a",      "/a",
                               "I",    "/I",         "/blockquote", "/BODY",   "/HTML"}))
        << page;
    const std::string encodedTop = FileUrl(f.Top());
    // In the link the file name is percent-encoded, while the title is escaped as text.
    EXPECT_NE(page.find("<a href=\"" + encodedTop +
                        "a%22b%3Cscript%3E.htm\" target=\"_blank\">"
                        "&lt;script&gt;alert(1)&lt;/script&gt;&quot; onmouseover=&quot;x</a><br>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<I>Description:</I> &lt;img src=x onerror=alert(1)&gt;</font>"),
              std::string::npos);
    EXPECT_NE(page.find("<b>&lt;i&gt;apple&quot; src&amp;amp;</b>"), std::string::npos);
    EXPECT_NE(page.find("Search &lt;u&gt;x&lt;/u&gt;</font><br>"), std::string::npos);
    // The summary's single-file row shows the escaped path.
    EXPECT_NE(page.find(">" + f.Top() + "a&quot;b&lt;script&gt;.htm</b></td></table>"),
              std::string::npos);
    EXPECT_NE(page.find("<font size=\"-1\">" + f.Top() + "a&quot;b&lt;script&gt;.htm</font>"),
              std::string::npos);
    // The file's own markup is blanked by the scanner; its references show as the
    // characters they stand for, as text.
    EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos) << page;
    EXPECT_NE(page.find("&lt;iframe&gt;"), std::string::npos) << page;
    // Every double quote of the page lies in the template's attributes.
    std::size_t quotes = 0;
    for (char c : page)
        quotes += c == '"';
    // Only an even count is checked; quotes from the file are expected to appear as &quot;.
    EXPECT_EQ(quotes % 2, 0u);
}

// A stop requested at the third yield ends the report after the third file, File 2.
TEST(HtmlReport, StopDuringThirdFile) {
    ReportFolder f;
    for (int i = 0; i < 10; ++i)
        f.Add("f" + std::to_string(i) + ".txt", Occurrences(1), "File " + std::to_string(i));
    f.results.searchWords = {"apple"};
    ScriptedHost host;
    RunControl control;
    // Sets the stop flag from inside the host's third yield.
    host.onYield = [&] {
        if (host.yields == 3)
            control.stop = true;
    };
    const Written w = Write(f, f.Request("apple"), -1, host, control, "ten files");
    EXPECT_TRUE(w.result.stopped);
    EXPECT_EQ(w.result.path, f.dir / "out/trvl.htm");
    // The writer clears the stop flag it acted on.
    EXPECT_FALSE(control.stop);
    EXPECT_NE(w.page.find(">File 2</a>"), std::string::npos);
    EXPECT_EQ(w.page.find(">File 3</a>"), std::string::npos);
    // A stopped page ends with its note and the usual tail instead of a closing text.
    const std::string end =
        "<br></font>\r\n<P>\r\n[Generation of report was stopped.]<P>\r\n\r\n" + kTail;
    ASSERT_GE(w.page.size(), end.size());
    EXPECT_EQ(w.page.substr(w.page.size() - end.size()), end);
    // After a stop, the button and caption are restored in the same order as in a full run.
    EXPECT_EQ(host.labels.back(), std::make_pair(Field::SearchResults, std::string("ten files")));
    EXPECT_EQ(host.labels[host.labels.size() - 3].second, "Now generating HTML report .....");
    EXPECT_EQ(host.labels[host.labels.size() - 2].second, "Report ->");
}

// Files whose writes fail once more than `room` bytes were written.
class FullDisk : public FileSystem {
public:
    explicit FullDisk(std::size_t room) : room_(room) {}
    // Every call is passed to the real file system. Only files made by Create are wrapped, and
    // their paths are recorded so a test can check what was left behind.
    Status Create(const std::string& path, std::unique_ptr<OutputFile>& file) override {
        created.push_back(path);
        Status status = RealFileSystem().Create(path, file);
        // A failed Create leaves file empty, and its status is passed on unwrapped.
        if (file)
            file = std::make_unique<Limited>(std::move(file), room_);
        return status;
    }
    Status OpenForAppend(const std::string& path, std::unique_ptr<OutputFile>& file) override {
        return RealFileSystem().OpenForAppend(path, file);
    }
    Status Rename(const std::string& from, const std::string& to) override {
        return RealFileSystem().Rename(from, to);
    }
    Status Remove(const std::string& path) override { return RealFileSystem().Remove(path); }
    std::vector<std::string> created;

private:
    // Each wrapped file has its own budget of room bytes, used up across its writes.
    class Limited : public OutputFile {
    public:
        Limited(std::unique_ptr<OutputFile> file, std::size_t room)
            : file_(std::move(file)), room_(room) {}
        // A write larger than what is left fails whole and writes nothing. With room 70000 and
        // writes of 30000 bytes, two succeed, leaving 10000, and the third fails. A room of 0
        // fails the first nonempty write.
        Status Write(const void* data, std::size_t size) override {
            if (size > room_)
                return Status::IoError("No space left on device");
            room_ -= size;
            return file_->Write(data, size);
        }
        // Seek, SetSize and Close pass through without touching the budget.
        Status Seek(std::uint64_t offset) override { return file_->Seek(offset); }
        Status SetSize(std::uint64_t size) override { return file_->SetSize(size); }
        Status Close() override { return file_->Close(); }

    private:
        std::unique_ptr<OutputFile> file_;
        std::size_t room_;
    };
    std::size_t room_;
};

// Two ways to fail: a report path inside a regular file, and writes that run out of room. Each
// leaves no page path, exactly one message box, and the kept caption restored.
TEST(HtmlReport, FailedWritesLeaveNoPage) {
    ReportFolder f;
    f.Add("a.txt", Occurrences(3), "A");
    f.results.searchWords = {"apple"};
    const std::string blocker = f.dir.Write("plain", "a file, not a folder");
    {
        SCOPED_TRACE("folder under a regular file");
        ScriptedHost host;
        RunControl control;
        HtmlReportOptions options;
        // A folder cannot exist under a regular file, so creating the report fails with "Not a
        // directory".
        options.reportPath = blocker + "/trvl.htm";
        options.keptFilesText = "kept";
        const HtmlReportResult r =
            WriteHtmlReport(f.Request("apple"), f.results, -1, host, control, options);
        EXPECT_EQ(r.path, "");
        EXPECT_EQ(r.status.message(), "Not a directory");
        EXPECT_EQ(r.status.code(), StatusCode::kIoError);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "The HTML report could not be written:\r\n" +
                                             options.reportPath + "\r\nNot a directory");
        EXPECT_EQ(host.messages[0].title, "Report");
        EXPECT_EQ(host.messages[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(host.labels.back().second, "kept");
        // The blocking file keeps its text.
        EXPECT_EQ(test::ReadAll(blocker), "a file, not a folder");
    }
    // Room 0 fails at the first write. Room 70000 with 80 files of 30 occurrences lets some
    // flushes through before one fails.
    for (std::size_t room : {std::size_t{0}, std::size_t{70000}}) {
        SCOPED_TRACE("disk full");
        // A previous page sits at the report path to show that a failed run leaves it untouched.
        const std::string path = f.dir.Write("out/trvl.htm", "the last page");
        ScriptedHost host;
        RunControl control;
        FullDisk disk(room);
        HtmlReportOptions options;
        options.reportPath = path;
        options.keptFilesText = "kept";
        // The report writes through FullDisk instead of the real file system.
        options.fileSystem = &disk;
        // A page larger than the room: it is flushed in several writes.
        ReportFolder big;
        for (int i = 0; i < (room == 0 ? 1 : 80); ++i)
            big.Add("f" + std::to_string(i) + ".txt", Occurrences(30), "T");
        big.results.searchWords = {"apple"};
        const HtmlReportResult r =
            WriteHtmlReport(big.Request("apple"), big.results, -1, host, control, options);
        EXPECT_EQ(r.path, "");
        EXPECT_EQ(r.status.message(), "No space left on device");
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "The HTML report could not be written:\r\n" + path +
                                             "\r\nNo space left on device");
        EXPECT_EQ(test::ReadAll(path), "the last page");
        // Only one file was created, and it cannot be the report path, which still holds its old
        // text. It is the temporary file, which no longer exists after the failure.
        ASSERT_EQ(disk.created.size(), 1u);
        EXPECT_FALSE(fs::exists(disk.created[0]));
        EXPECT_EQ(host.labels.back().second, "kept");
        // The button is restored just before the kept caption.
        EXPECT_EQ(host.labels[host.labels.size() - 2].second, "Report ->");
    }
}

// With no options the page goes to trvl.htm in the data folder under XDG_DATA_HOME. That folder's
// name comes from the program texts, so they are loaded first.
TEST(HtmlReport, DefaultPathIsInTheDataFolder) {
    ASSERT_EQ(LoadProgramTexts(kProgramTextFile).message(), "");
    ReportFolder f;
    f.Add("a.txt", Occurrences(1), "A");
    f.results.searchWords = {"apple"};
    // Points the data home into the test folder, so the default path lands there.
    const test::ScopedEnv xdg("XDG_DATA_HOME", f.dir / "xdg");
    ScriptedHost host;
    RunControl control;
    const HtmlReportResult r = WriteHtmlReport(f.Request("apple"), f.results, -1, host, control);
    EXPECT_EQ(r.path, f.dir / ("xdg/" + GetText(TextId::DataFolderName) + "/trvl.htm"));
    EXPECT_NE(test::ReadAll(r.path).find("All occurrences are displayed."), std::string::npos);
}

} // namespace
} // namespace trovella
