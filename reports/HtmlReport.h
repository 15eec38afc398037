#pragma once
// The HTML report: the results of the last search written as one web page, "trvl.htm"
// in the user's data folder, with a link to every file found, its description and
// path when asked, and the extracts around each occurrence of the search words. The
// caller opens the page in the browser when the report was neither stopped nor failed.
//
// Titles, descriptions, paths and extracts come from files anyone may have written; the
// page is opened from a local file. Whatever such text holds shows as text: only the
// page's own markup and the bold marking of the search words are tags.
//
// Texts are Windows-1252; paths are in the file system's encoding.

#include "base/Host.h"
#include "base/OutputFile.h"
#include "base/Status.h"
#include "search/SearchRequest.h"

#include <string>
#include <string_view>

namespace trovella {

inline constexpr const char* kHtmlReportFile = "trvl.htm";
inline constexpr const char* kHtmlReportProgress = "Now generating HTML report ..";

struct HtmlReportOptions {
    // The text of the results box (Field::SearchResults) before the report; it shows the progress
    // while the report runs and gets this text back at the end.
    std::string keptFilesText;
    // Where the page goes; "" for "trvl.htm" in the data folder named by the program text
    // DataFolderName.
    std::string reportPath;
    // Where the page is written; nullptr for the real file system (tests put a failing
    // one here). The finished page is renamed over the report path with rename(2).
    FileSystem* fileSystem = nullptr;
};

struct HtmlReportResult {
    std::string path;     // the page written; "" when it could not be written
    bool stopped = false; // the stop button (or the application's abort) ended the loop
    Status status;        // ok, or the failed write (already shown)
};

// Writes the page for results as the request's controls ask, with at most
// maxNumExtracts extracts per file (-1 or 0: no limit). While it runs the results box
// shows "Now generating HTML report .." and one dot per file, and the report button
// reads "Stop"; a stop request (control.stop or control.abort, seen after each file)
// ends the page with the stopped notice. The page is written beside the report path
// under a temporary name and renamed over it at the end, so a failure leaves the old
// page (or none) in place: it is shown in a message box (exclamation icon, title
// "Report") with the system's description. Results with more titles or descriptions
// missing than files are read as empty texts.
HtmlReportResult WriteHtmlReport(const SearchRequest& request, const SearchResults& results,
                                 int maxNumExtracts, Host& host, RunControl& control,
                                 const HtmlReportOptions& options = {});

} // namespace trovella
