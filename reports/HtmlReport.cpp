/*
 * Writes search results as an HTML page: a head, a summary table, then for each found file a link,
 * an optional description and path, and its extracts from ExtractScanner, followed by a closing
 * note. The page goes through PageWriter into a temporary file created beside the report path.
 * That file is renamed to the report path only after everything is written and closed. Every
 * failure goes through one handler, which removes the temporary file, restores the host's labels
 * and shows a message. Progress shows as one added dot per file, and host.Yield between files lets
 * a stop request end the loop, after which the page is closed with a note saying so.
 */
#include "reports/HtmlReport.h"

#include "base/FileSystemQueries.h"
#include "base/NumberFormat.h"
#include "base/ProgramTexts.h"
#include "base/ReplaceFile.h"
#include "base/Strings.h"
#include "indexing/IndexTextReader.h"
#include "reports/HtmlEscaping.h"
#include "reports/ReportParts.h"
#include "search/ExtractScanner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace trovella {

namespace {

constexpr const char* kFontFace =
    "<font face=\"Trebuchet MS,Arial,Tahoma,Verdana,Sans-serif,Helvetica\">";
constexpr const char* kMessageTitle = "Report";
// The buffer is written once it holds at least 65536 bytes.
constexpr std::size_t kFlushSize = 1 << 16;

// The page as it is written: pieces and lines gathered in memory and handed to the
// file in large writes. The first failure sticks; later writes do nothing.
class PageWriter {
public:
    explicit PageWriter(std::unique_ptr<OutputFile> file) : file_(std::move(file)) {}

    // Piece adds no line end, so the next piece or line continues the same source line; Line
    // appends CR LF.
    void Piece(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= kFlushSize)
            Flush();
    }
    void Line(std::string_view text) {
        buffer_.append(text);
        buffer_.append(kCrLf);
        if (buffer_.size() >= kFlushSize)
            Flush();
    }
    // A line whose own text ends in a line end: an empty line follows it.
    void LineAndEmptyLine(std::string_view text) {
        Line(text);
        Line("");
    }
    // This becomes true after the first failed write or close.
    bool Failed() const { return !status_.ok(); }

    // Writes what is left and closes the file; ok or the first error.
    Status Finish() {
        // After Finish, file_ is null, so a second Finish does not close the file again.
        Flush();
        if (file_) {
            status_.Update(file_->Close());
            file_.reset();
        }
        return status_;
    }

private:
    // The buffer is cleared even after a failure, so memory does not grow while the later writes
    // are skipped.
    void Flush() {
        if (status_.ok() && !buffer_.empty())
            status_ = file_->Write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

    std::unique_ptr<OutputFile> file_;
    std::string buffer_;
    Status status_;
};

// A missing entry reads as empty, so titles, descriptions and first texts may be shorter than
// filesFound.
const std::string& At(const std::vector<std::string>& list, std::size_t i) {
    static const std::string empty;
    return i < list.size() ? list[i] : empty;
}

void WriteHead(PageWriter& page, const SearchRequest& request) {
    page.Line("<html><head>");
    // The page is Windows-1252 bytes, with references for the characters 1252 lacks:
    // said so, a browser never guesses.
    page.Line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">");
    page.Line("<title>Search results</title>");
    page.Line("</head><body bgcolor=\"#F0F8F8\">");
    page.LineAndEmptyLine(std::string("<blockquote>") + kFontFace);
    page.LineAndEmptyLine("<center><table border=\"6\" cellpadding=\"6\">");
    page.Line("<tr><td align=\"center\">");
    page.LineAndEmptyLine(kFontFace);
    page.Line("<font size=\"-1\">");
    page.Line(EscapeHtmlText(request.windowCaption) + "</font><br>");
    page.Line("<font size=\"+1\">");
    page.Line("<b>Search Results</b></font>");
    page.LineAndEmptyLine("</font></td></tr></table></center><br>");
}

// The file count appears only when more than one file was indexed and the search was not of a
// single file.
void WriteSummary(PageWriter& page, const SearchRequest& request, const SearchResults& results) {
    const std::size_t numWords = results.searchWords.size();
    const std::size_t numFound = results.filesFound.size();
    const bool countShown = !request.searchSingleFile && results.numFilesIndexed > 1;

    page.Line("<center><table border=\"0\" cellpadding=\"4\" cellspacing=\"0\">");
    page.Piece("<tr><td align=\"right\" valign=\"top\" width=\"25%\">Search&#160;word");
    if (numWords > 1)
        page.Piece("s");
    page.Line(":</td>");
    page.Line("<td colspan=\"3\" align=\"left\"><b>" + EscapeHtmlText(request.searchWordsText) +
              "</b></td></tr>");

    if (const std::vector<std::string>* expanded = ExpandedWords(request, results)) {
        if (expanded->size() > kMaxExpandedWords) {
            page.Line("<tr><td align=\"right\">There are</td>");
            page.Line("<td colspan=\"3\" align=\"left\">");
            page.Line("more than" + Str(kMaxExpandedWords) + " actual search words.");
            page.Line("</td></tr>");
        } else {
            page.Line("<tr><td align=\"right\" valign=\"top\">Expanded:</td>");
            page.Piece("<td colspan=\"3\" align=\"left\">");
            page.Piece(EscapeHtmlText(ExpandedWordsText(*expanded)));
            page.Line("</td></tr>");
        }
    }

    // With one search word, there is only a count row. With more, a search type row holds the
    // count in its fourth cell, or a blank cell.
    if (numWords <= 1) {
        if (countShown) {
            page.Line("<tr><td align=\"right\">Files found:</td>");
            page.Line("<td colspan=\"2\"><b>" + std::to_string(numFound) + "</b></td></tr>");
        }
    } else {
        page.Line("<tr><td align=\"right\">Search type:</td>");
        page.Line("<td align=\"left\"><b>" + SearchTypeName(request.type) + "</b></td>");
        page.Line("<td width=\"16\">&nbsp;</td>");
        if (countShown)
            page.Line("<td align=\"left\">Files found: <b>" + std::to_string(numFound) +
                      "</b></td>");
        else
            page.Line("<td>&nbsp;</td>");
        page.Line("</tr>");
    }

    // This row is written as pieces with no line end, so the next line of source follows it
    // directly.
    if (request.searchSingleFile) {
        page.Piece("<tr><td align=\"right\">File:</td>");
        page.Piece("<td colspan=\"3\" align=\"left\"><b>" +
                   EscapeHtmlText(request.topFolder + At(results.filesFound, 0)) + "</b></td>");
    }
    if (numFound > 1 && request.sortMatches)
        page.Line("<tr><td colspan=\"3\" align=\"center\">Results displayed in order of "
                  "decreasing search&#160;word&#160;occurrence.</td></tr>");
    page.LineAndEmptyLine("</table><p></center>");
}

} // namespace

HtmlReportResult WriteHtmlReport(const SearchRequest& request, const SearchResults& results,
                                 int maxNumExtracts, Host& host, RunControl& control,
                                 const HtmlReportOptions& options) {
    HtmlReportResult result;
    // A limit of 0 or less becomes -1 before it reaches ReportScanner, ShareExtracts,
    // ExtractCountText and the closing note.
    const int m = maxNumExtracts > 0 ? maxNumExtracts : -1;
    std::string progress = kHtmlReportProgress;
    host.SetLabel(Field::SearchResults, progress);

    const std::string reportPath =
        options.reportPath.empty()
            ? GetDataFilePath(kHtmlReportFile, GetText(TextId::DataFolderName))
            : options.reportPath;
    FileSystem& fs = options.fileSystem ? *options.fileSystem : RealFileSystem();
    // The failure handler clears the returned path, restores the button and results labels, shows
    // the report path and error, and clears the stop flag.
    auto fail = [&](const Status& status, const std::string& tempPath) {
        // The failure is told below; a temporary left behind is only clutter.
        if (!tempPath.empty())
            (void)fs.Remove(tempPath);
        result.path.clear();
        result.status = status;
        host.SetLabel(Field::ReportButton, kReportButtonCaption);
        host.SetLabel(Field::SearchResults, options.keptFilesText);
        host.Message(std::string("The HTML report could not be written:") + kCrLf + reportPath +
                         kCrLf + status.message(),
                     kMessageTitle, MsgIcon::Exclamation, MsgButtons::Ok);
        control.stop = false;
        return result;
    };

    // An empty path fails with the ENOENT message before any file is created, so there is no
    // temporary file to remove.
    if (reportPath.empty())
        return fail(Status::IoError(std::strerror(ENOENT)), "");
    std::string tempPath;
    std::unique_ptr<OutputFile> file;
    if (const Status status = fs.CreateBeside(reportPath, tempPath, file); !status.ok())
        return fail(status, "");
    PageWriter page(std::move(file));

    WriteHead(page, request);
    WriteSummary(page, request, results);
    host.SetLabel(Field::ReportButton, kStopReportCaption);

    ExtractScanner scanner = ReportScanner(request, results, m);
    const int factor = scanner.settings.extractsFactor;

    bool extractsOmitted = false;
    control.stop = false;
    // The loop ends early once a write has failed; Finish then returns that error.
    for (std::size_t k = 0; k < results.filesFound.size() && !page.Failed(); ++k) {
        progress += '.';
        host.SetLabel(Field::SearchResults, progress);

        const std::string& relative = results.filesFound[k];
        const std::string fullPath = request.topFolder + relative;
        // A file that is not HTML is shown by its opening text, as in the results box.
        const std::string& title = At(results.titles, k);
        // A title of "Not HTML file" shows the file's first text in quotes, escaped as shown text.
        // Any other title is escaped as page source, keeping its character references.
        const std::string shown =
            title == "Not HTML file"
                ? "&quot;" + EscapeShownText(At(results.firstTexts, k)) + "&quot;"
                : EscapeHtmlSourceText(title);
        page.Line("<a href=\"" + FileUrl(fullPath) + "\" target=\"_blank\">" + shown + "</a><br>");
        const std::string& description = At(results.descriptions, k);
        // A description is shown only if it is longer than 3 characters, descriptions are enabled
        // and it is not the non-HTML marker.
        if (description.size() > 3 && request.displayDescriptions && description != "Not HTML file")
            page.Line("<font size=\"-1\"><I>Description:</I> " + EscapeHtmlSourceText(description) +
                      "</font><br>");
        if (request.displayFilepaths)
            page.Line("<font size=\"-1\">" + EscapeHtmlText(fullPath) + "</font><br>");

        // A path that would leave the top folder is never opened: it has no extracts.
        scanner.phraseTestOnly = false;
        if (IsSafeRelativePath(relative))
            scanner.ScanFile(fullPath);
        else
            scanner.ScanFile("");
        const int n = scanner.numExtracts();
        if (n == 0) {
            page.Line("<br>");
        } else {
            // share.shown extracts are written. The omitted flag accumulates across files and
            // chooses the closing note.
            const ExtractShare share = ShareExtracts(n, m);
            page.Line("<font size=\"-1\">");
            for (int j = 0; j < share.shown; ++j)
                page.Line(TransformExtractForHtml(scanner.extracts()[static_cast<std::size_t>(j)]) +
                          "<br>");
            extractsOmitted = extractsOmitted || share.omitted;
            if (std::string count = ExtractCountText(n, m, share.omitted, factor); !count.empty())
                page.Line(count + "<br>");
            page.Line("<br></font>");
        }

        // Yielding first lets a Stop click be seen before the next file; the page so far is still
        // finished and renamed.
        host.Yield();
        if (control.StopRequested()) {
            result.stopped = true;
            break;
        }
    }
    host.SetLabel(Field::ReportButton, kReportButtonCaption);

    // The closing note is chosen in this order: stopped, nothing omitted, a limit of one, or the
    // numeric limit.
    if (result.stopped)
        page.LineAndEmptyLine("<P>\r\n[Generation of report was stopped.]<P>");
    else if (!extractsOmitted)
        page.LineAndEmptyLine("All occurrences are displayed.");
    else if (m == 1)
        page.LineAndEmptyLine("At most one extract was requested. "
                              "Some occurrences are not included above.");
    else
        page.LineAndEmptyLine("A maximum of" + Str(m) +
                              " extracts were requested.  Some occurrences are not included "
                              "above.");
    page.LineAndEmptyLine("</font></blockquote>");
    page.LineAndEmptyLine("</BODY></HTML>");

    // The file is closed before the rename, so the report path only ever receives a page that was
    // completely written and closed.
    if (const Status status = page.Finish(); !status.ok())
        return fail(status, tempPath);
    if (const Status status = fs.Rename(tempPath, reportPath); !status.ok())
        return fail(status, tempPath);

    host.SetLabel(Field::SearchResults, options.keptFilesText);
    control.stop = false;
    result.path = reportPath;
    return result;
}

} // namespace trovella
