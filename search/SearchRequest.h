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
    std::string indexFile;                  // full path of the index file
    std::string topFolder;                  // full path ending with the separator
    std::string searchWordsText;            // the search words as typed (Windows-1252)
    SearchType type = SearchType::AllWords; // Any word, All words, Exact phrase
    bool ignoreAccents = false;             // a word matches every word that differs only
                                            // by accents
    bool searchSingleFile = false;          // search one file (else all files)
    std::string singleFile;                 // that file: full path
    bool sortMatches = false;               // list by decreasing occurrence
    bool generateReport = false;            // write a report on completion
    bool htmlReport = true;                 // the HTML report (else the text report)
    bool displayDescriptions = true;        // show descriptions in the reports
    bool displayFilepaths = false;          // show file paths in the reports
    int sizeOfExtractIndex = 4;             // extract size: items "1".."9", "5" selected
    std::string maxNumExtractsText;         // the most extracts per file: "" = no limit
    std::string windowCaption;              // the search window's caption (report heading)
    // Words that need another search type switch the type (the window) or are refused.
    OtherTypeNeeded otherTypeNeeded = OtherTypeNeeded::SwitchType;
    std::string searchButtonCaption = "Search";
};

// The result of the last search, read by the reports and never changed by them.
struct SearchResults {
    std::vector<std::string> searchWords; // the actual search words (after stems)
    // Whether the search ignored accents, and then the indexed words the search words
    // matched, in lexicon order: the reports follow the search, not the check box now.
    bool ignoreAccents = false;
    std::vector<std::string> matchedWords;
    std::vector<std::string> filesFound;    // relative paths ('/'), result order, at most 500
    std::vector<std::string> titles;        // as GetHtmlTitle returned them (not decoded),
                                            // "Not HTML file" for other files
    std::vector<std::string> firstTexts;    // the opening text of files that are not HTML
    std::vector<std::string> descriptions;  // the description meta text, when asked
    std::vector<std::uint32_t> occurrences; // the total by which the file ranks
    std::uint32_t numFilesIndexed = 0;      // intNumFiles of the loaded index
    // Files the index gives as matches that could not be read (gone, not a regular file,
    // a path the index may not open): left out of the results.
    std::uint32_t unreadableFiles = 0;
};

} // namespace trovella
