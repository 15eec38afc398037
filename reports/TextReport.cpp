#include "reports/TextReport.h"

#include "base/Letters.h"
#include "base/NumberFormat.h"
#include "base/Strings.h"
#include "indexing/IndexTextReader.h"
#include "reports/ReportParts.h"
#include "search/ExtractScanner.h"
#include "text/DisplayEntities.h"
#include "text/Entities.h"

#include <filesystem>
#include <system_error>

namespace trovella {

namespace {

// The size of a regular file in bytes; 0 when it has none to tell.
long long FileSize(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<long long>(size);
}

} // namespace

std::string ReplaceAllNoCase(std::string_view s, std::string_view find,
                             std::string_view replacement) {
    if (find.empty())
        return std::string(s);
    // LowerCase maps byte for byte, so positions in the folded text are positions in s.
    // The replacement never holds the text searched for, so one pass from left to right
    // finds what searching again from the start after each replacement would.
    const std::string folded = LowerCase(s);
    const std::string key = LowerCase(find);
    std::string out;
    std::size_t start = 0;
    for (std::size_t p = folded.find(key); p != std::string::npos; p = folded.find(key, start)) {
        out.append(s.substr(start, p - start));
        out.append(replacement);
        start = p + key.size();
    }
    out.append(s.substr(start));
    return out;
}

std::string TransformExtractForText(std::string_view extract) {
    std::string x(extract);
    ReplaceAll(x, "<b>", "");
    ReplaceAll(x, "</b>", "");
    x = ReplaceAllNoCase(x, "&quot;", "\"");
    x = ReplaceAllNoCase(x, "&#8216;", "'");
    x = ReplaceAllNoCase(x, "&#8217;", "'");
    ReplaceAll(x, "&#151;", "--");
    ReplaceAll(x, "&gt;", ">");
    // Then every other reference: the characters the page shows, not their codes.
    return DecodeForDisplay(x, Unshowable::AsReference);
}

std::string TitleForText(std::string_view title) {
    std::string t(title);
    DecodeEntities(t);
    ReplaceAll(t, "&quot;", "\"");
    ReplaceAll(t, "&#8217;", "'");
    ReplaceAll(t, "&#151;", "--");
    // Then every other reference: the characters the page shows, not their codes.
    return DecodeForDisplay(t, Unshowable::AsReference);
}

TextReportEnd ShowTextReport(const SearchRequest& request, const SearchResults& results,
                             int maxNumExtracts, ReportDisplay& display, Host& host) {
    const int m = maxNumExtracts > 0 ? maxNumExtracts : -1;
    const std::size_t numWords = results.searchWords.size();
    const std::size_t numFound = results.filesFound.size();
    static const std::string empty;
    auto at = [](const std::vector<std::string>& list, std::size_t i) -> const std::string& {
        return i < list.size() ? list[i] : empty;
    };

    display.Start(kTextReportCaption, kReportBufferFull);

    display.Output(std::string("Search word") + (numWords > 1 ? "s" : "") + ": " +
                       request.searchWordsText,
                   1, false);
    if (const std::vector<std::string>* expanded = ExpandedWords(request, results)) {
        if (expanded->size() > kMaxExpandedWords)
            display.Output("There are more than" + Str(kMaxExpandedWords) + " actual search words.",
                           2, false);
        else
            display.Output("Expanded: " + ExpandedWordsText(*expanded), 2, false);
    }
    if (numWords > 1)
        display.Output("Search type: " + SearchTypeName(request.type), 1, false);
    if (!request.searchSingleFile && results.numFilesIndexed > 1)
        display.Output("Files found:" + Str(static_cast<long long>(numFound)), 1, false);
    if (request.searchSingleFile)
        display.Output("File: " + request.topFolder + at(results.filesFound, 0), 1, false);
    if (numFound > 1 && request.sortMatches) {
        display.Output("", 1, false);
        display.Output("Results displayed in order of decreasing search word occurrence.", 1,
                       false);
    }
    display.Output("", 1, false);

    ExtractScanner scanner = ReportScanner(request, results, m);
    const int factor = scanner.settings.extractsFactor;

    bool extractsOmitted = false;
    for (std::size_t k = 0; k < numFound; ++k) {
        const std::string& relative = results.filesFound[k];
        const std::string fullPath = request.topFolder + relative;
        const bool mayOpen = IsSafeRelativePath(relative);
        const long long size = mayOpen ? FileSize(fullPath) : 0;

        // A file that is not HTML is shown by its opening text, as in the results box.
        const std::string& title = at(results.titles, k);
        display.Output(title == "Not HTML file" ? "\"" + at(results.firstTexts, k) + "\""
                                                : TitleForText(title),
                       1, false);
        const std::string& description = at(results.descriptions, k);
        if (description.size() > 3 && request.displayDescriptions && description != "Not HTML file")
            display.Output("Description: " + DecodeForDisplay(description, Unshowable::AsReference),
                           1, false);
        display.Output(fullPath, 1, false);

        const bool notice = size > kSearchingNoticeSize;
        std::size_t keptLength = 0;
        if (notice) {
            keptLength = display.TextLength();
            display.Output("Searching file ...", 0, false);
            display.Repaint();
        }
        // A path that would leave the top folder is never opened: it has no extracts.
        scanner.phraseTestOnly = false;
        scanner.ScanFile(mayOpen ? fullPath : std::string());
        const int n = scanner.numExtracts();
        if (notice)
            display.CutTo(keptLength);

        if (n == 0) {
            display.Output("", 1, false);
        } else {
            const ExtractShare share = ShareExtracts(n, m);
            for (int j = 0; j < share.shown; ++j) {
                host.Yield();
                if (!display.IsVisible())
                    return TextReportEnd::WindowClosed;
                display.Output(
                    TransformExtractForText(scanner.extracts()[static_cast<std::size_t>(j)]), 1,
                    false);
                if (j + 1 == m)
                    break;
                if (display.BufferFull())
                    return TextReportEnd::BufferFull;
                display.ShowEnd();
            }
            extractsOmitted = extractsOmitted || share.omitted;
            if (std::string count = ExtractCountText(n, m, share.omitted, factor); !count.empty())
                display.Output(count, 1, false);
            display.Output("", 1, true);
        }

        host.Yield();
        if (display.BufferFull())
            return TextReportEnd::BufferFull;
        // Files without extracts write no extract, so the window's closing is also looked
        // at here: a closed window ends the report whatever the next file holds.
        if (!display.IsVisible())
            return TextReportEnd::WindowClosed;
    }

    if (!extractsOmitted)
        display.Output("All occurrences are displayed.", 1, false);
    else if (m == 1)
        display.Output("At most one extract was requested. "
                       "Some occurrences are not included above.",
                       1, false);
    else
        display.Output("A maximum of" + Str(m) +
                           " extracts were requested.  Some occurrences are not included "
                           "above..",
                       1, false);
    display.ShowBeginning();
    return TextReportEnd::Completed;
}

} // namespace trovella
