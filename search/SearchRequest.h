#pragma once
// What a search and its reports read from the search window's controls, and what a
// search leaves for the reports. The window copies its controls into a SearchRequest;
// trvl fills one from its options; tests from a table row.

#include "search/QueryParsing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trovella {

struct SearchRequest {
    std::string indexFile;                  // txbIndexFile: full path of the index file
    std::string topFolder;                  // txbTopFolder: full path ending with the separator
    std::string searchWordsText;            // txbSearchWords as typed (Windows-1252)
    SearchType type = SearchType::AllWords; // cboSearchType
    bool searchSingleFile = false;          // optSearchSingleFile (else optSearchAllFiles)
    std::string singleFile;                 // txbSingleFile: full path
    bool sortMatches = false;               // chkSortMatches
    bool generateReport = false;            // chkGenerateHTML: report on completion
    bool htmlReport = true;                 // optHTMLReport (else optTextReport)
    bool displayDescriptions = true;        // chkDisplayDescriptions
    bool displayFilepaths = false;          // chkDisplayFilepaths
    int sizeOfExtractIndex = 4;             // cboSizeOfExtract: items "1".."9", "5" selected
    std::string maxNumExtractsText;         // txbMaxNumExtracts: "" = no limit
    std::string windowCaption;              // the search window's caption (report heading)
    std::string searchButtonCaption = "Search";
};

// The result of the last search, read by the reports and never changed by them.
struct SearchResults {
    std::vector<std::string> searchWords;  // the actual search words (after stems)
    std::vector<std::string> filesFound;   // relative paths ('/'), result order, at most 500
    std::vector<std::string> titles;       // as GetHtmlTitle returned them (not decoded),
                                           // "Not HTML file" for other files
    std::vector<std::string> firstTexts;   // the opening text of files that are not HTML
    std::vector<std::string> descriptions; // the description meta text, when asked
    std::uint32_t numFilesIndexed = 0;     // intNumFiles of the loaded index
    // Files the index gives as matches that could not be read (gone, not a regular file,
    // a path the index may not open): left out of the results.
    std::uint32_t unreadableFiles = 0;
};

} // namespace trovella
