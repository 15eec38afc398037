#pragma once
// The search proper: the checks of the Search button, the totals of the search words
// per indexed file from one data-file row per word, the phrase test of "Exact phrase"
// candidates, and the listing of the found files with their titles in the results box.
//
// The results box is kept whole in SearchSession::resultsText; every change is sent to
// the host as the box's whole new text (Field::SearchResults), so a host only ever
// replaces the box's content. The other fields the search writes are the count line
// (Field::NumFilesFound) and the search button's caption (Field::SearchButton: "Search" or
// "Stop").
// Disabling and enabling the window's input controls around a search is left to the
// window, which knows its controls.
//
// The run control carries the window's flags: stop is the Stop button, abort
// the program quitting (quitRequested). Texts are Windows-1252.

#include "base/FileStamp.h"
#include "base/Host.h"
#include "search/IndexLoading.h"
#include "search/LoadedIndex.h"
#include "search/SearchRequest.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovella {

inline constexpr int kMaxFilesFound = 500;

// The search window's state between searches.
struct SearchSession {
    LoadedIndex index;
    // How the index's companion is read when the search loads the index
    // (IndexLoadRequest::copyCompanion): a session that lasts only one search maps it.
    bool copyCompanion = true;
    // Cleared by the window when another index file is chosen: the next search loads it.
    bool indexLoaded = false;
    // Cleared by the window whenever the index file, the top folder or the single file
    // is chosen anew.
    bool topFolderVerified = false;
    // Set by the window when the search words change; a search clears it.
    bool searchWordsChanged = false;
    // Set by the window when sorting is switched on after a search listed files; a
    // search clears it.
    bool sortSwitchedOnAfterListing = false;
    // What the last search found, read by the reports. Its vectors hold exactly
    // numFilesFound entries (firstTexts and descriptions "" where they do not apply).
    SearchResults results;
    int numFilesFound = 0;
    std::string resultsText;       // Field::SearchResults
    std::string numFilesFoundText; // Field::NumFilesFound
    std::string searchButtonCaption = "Search";
};

enum class SearchEnd {
    Refused,   // a check failed (a message was shown): nothing ran
    NotLoaded, // the index could not be loaded
    Quit,      // the abort request ended the search: nothing listed, results unchanged
    Finished,  // the search ran to its end (possibly stopped, possibly nothing found)
    Failed,    // the data file could not be read or is damaged (a message was shown):
               // nothing is listed
};

struct SearchOutcome {
    SearchEnd end = SearchEnd::Refused;
    // The search ended with files found and a report was asked for: the caller now
    // writes the HTML or the text report (request.htmlReport) from session.results.
    bool reportDue = false;
    // When a report was asked for: the checked limit of extracts per file (-1 none).
    int maxNumExtracts = -1;
    // The abort request was set when the search ended: the window closes.
    bool closeWindow = false;
    // The search type the window shows now: the requested one, or the one a rule of the
    // search words switched to (the user then starts the search again).
    SearchType searchType = SearchType::AllWords;
    // What the maximum-number-of-extracts box holds after its check (trimmed, emptied
    // after a zero); the request's text when it was not checked.
    std::string maxNumExtractsText;
};

class Searcher {
public:
    Searcher(SearchSession& session, Host& host, RunControl& control)
        : session_(session), host_(host), control_(control) {}

    // The Search button while its caption is "Search": the checks, loading the index
    // when it is not loaded, parsing the search words, the top-folder check, the search.
    SearchOutcome ClickSearch(const SearchRequest& request);

    // The Search button while its caption is "Stop": the running search ends its pass
    // or its listing at its next check.
    void ClickStop();

    // The search with the actual search words (as ParseSearchWords left them) over the
    // loaded index. Returns false when the abort request ended it before the listing.
    bool RunSearch(const SearchRequest& request, const std::vector<std::string>& words);

    // The data-file row of word (exact, byte order), or -1 when it is not in the lexicon.
    std::int32_t LexiconRow(std::string_view word) const;

    // Whether some indexed file other than one named index.html exists under the top
    // folder; sets topFolderVerified when one does. Files whose path may not be opened
    // count as not existing.
    bool CheckTopFolder(const SearchRequest& request);

    // Whether the single file (its path after the length of the top-folder text) is in
    // the file list, ignoring letter case; otherwise shows the program text FileNotIndexed with
    // title.
    bool CheckSingleFileIndexed(const SearchRequest& request, const std::string& title);

    // "Please select an index file" / "Please select a top folder" and the hint.
    void ShowNotSpecified(const std::string& what);

    // Writes the no-match text of the selected search type and scope to the results box.
    void DisplayNoFilesFound(const SearchRequest& request);

private:
    SearchOutcome SearchOnce(const SearchRequest& request);
    // How the search loads the index of request.
    IndexLoadRequest LoadRequestFor(const SearchRequest& request) const;

    // Which indexed files a search covers: all of them, or only the chosen single file.
    struct Scope {
        bool singleFile = false;
        // The single file's number (1-based); -1 when the chosen file is not in the list
        // (exact comparison), which puts no file in scope.
        std::int64_t single = 0;
        bool Includes(std::size_t i) const {
            return !singleFile || static_cast<std::int64_t>(i) + 1 == single;
        }
        bool IsTheSingleFile(std::size_t i) const {
            return singleFile && static_cast<std::int64_t>(i) + 1 == single;
        }
    };
    enum class RowsRead {
        Read,         // the rows are in: go on to the totals
        NothingFound, // no file can match (or the data file cannot be opened)
        Aborted,      // the abort request ended the reading
        Failed,       // the data file cannot be read, or a row is damaged (a message was shown)
    };

    RowsRead ReadWordRows(const std::vector<std::string>& words, SearchType selected,
                          bool ignoreAccents, const Scope& scope,
                          std::vector<std::uint32_t>& totals,
                          std::vector<std::vector<std::uint32_t>>& occurrences,
                          std::vector<std::string>& matched);
    void TotalFilesWithEveryWord(const SearchRequest& request,
                                 const std::vector<std::string>& words, SearchType effective,
                                 const Scope& scope,
                                 const std::vector<std::vector<std::uint32_t>>& occurrences,
                                 std::vector<std::uint32_t>& totals, std::uint32_t& unreadable);
    // Reads the candidates' files (index order) for the phrase: a total stays only when
    // the file holds the phrase, up to the kMaxFilesFound-th confirmed file.
    void ConfirmPhrase(const SearchRequest& request, const std::vector<std::string>& words,
                       const std::vector<std::size_t>& candidates,
                       std::vector<std::uint32_t>& totals, std::uint32_t& unreadable);
    std::size_t ListInIndexOrder(const SearchRequest& request,
                                 const std::vector<std::uint32_t>& totals,
                                 std::uint32_t& unreadable);
    std::size_t ListByTotal(const SearchRequest& request, const std::vector<std::uint32_t>& totals,
                            std::uint32_t& unreadable);
    void FinishWithNothingFound(const SearchRequest& request,
                                const std::vector<std::string>& words);
    // Empties the results and the count, so that no report reads those of an earlier
    // search.
    void ClearResults();
    // Lists found file k, which is indexed file `file`, has stamp and holds total
    // occurrences.
    bool ListFoundFile(const SearchRequest& request, std::size_t k, std::size_t file,
                       const FileStamp& stamp, std::uint32_t total);
    void SetResults(std::string text);
    void AppendResults(const std::string& text);
    void SetCaption(const char* caption);
    // Full path of indexed file i (0-based), or "" when it may not be opened or does not
    // exist as a regular file; stamp, when given, receives its stamp.
    std::string ExistingFile(const std::string& topFolder, std::size_t i,
                             FileStamp* stamp = nullptr) const;
    void Finish(const SearchRequest& request, const std::vector<std::string>& words);

    SearchSession& session_;
    bool stopped_ = false; // the user's Stop ended the search or its listing early
    bool failed_ = false;  // the data file failed the search
    Host& host_;
    RunControl& control_;
};

// The message of a data file whose row does not match the checksum of its companion.
std::string DamagedDataFileText(const std::string& dataFile);

// The line under the results that says how many matching files could not be read.
std::string UnreadableFilesText(std::uint32_t count);

} // namespace trovella
