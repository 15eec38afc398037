#pragma once
// What the HTML report and the text report have in common: the search-type names, the
// list of expanded words, how many extracts a file shows and the count line that says
// how many there were.

#include "search/ExtractScanner.h"
#include "search/QueryParsing.h"
#include "search/SearchRequest.h"

#include <string>
#include <string_view>
#include <vector>

namespace trovella {

// Beyond this many actual search words a stem's expansion is not listed.
inline constexpr std::size_t kMaxExpandedWords = 20;

// The report button's caption while no report runs, and while one does.
inline constexpr const char* kReportButtonCaption = "Report ->";
inline constexpr const char* kStopReportCaption = "Stop";

// The entry of the search-type box: "Any word", "All words" or "Exact phrase".
std::string SearchTypeName(SearchType type);

// The actual search words sorted in ascending byte order, each trimmed of spaces,
// joined by ", ". The caller's list is left as it is.
std::string ExpandedWordsText(std::vector<std::string> words);

// The words a report shows as the expansion of the search words: with accents ignored, the
// indexed words they matched when those are not just the search words; else, for stems,
// the actual search words; nullptr when there is no expansion to show.
const std::vector<std::string>* ExpandedWords(const SearchRequest& request,
                                              const SearchResults& results);

// How the extracts of one scanned file are shown under a limit of maxNumExtracts per
// file (0 or less: no limit).
struct ExtractShare {
    int shown = 0;        // the first `shown` extracts are written
    bool omitted = false; // some occurrences of the file are not shown
};
ExtractShare ShareExtracts(int numExtracts, int maxNumExtracts);

// The scanner that cuts a report's extracts: the actual search words, the search type
// and the size of extract of the request, at most maxNumExtracts per file.
ExtractScanner ReportScanner(const SearchRequest& request, const SearchResults& results,
                             int maxNumExtracts);

// The count line of a file without its line end: "Number of extracts: 3 (more than
// 12 possible)" when extracts were omitted and the scan stopped early (more than
// extractsFactor × maxNumExtracts found), "Number of extracts: 3 (7 possible)" when
// omitted otherwise, "Number of extracts: 7" when none were omitted and there are 5 or
// more; "" when there is no count line.
std::string ExtractCountText(int numExtracts, int maxNumExtracts, bool omitted, int extractsFactor);

} // namespace trovella
