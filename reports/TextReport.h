#pragma once
// The text report: the results of the last search, with the extracts around each
// occurrence of the search words, written line by line into the large display window.
// The window's size and place are the window's business (wider when the size of
// extract is "4" or more, that is sizeOfExtractIndex >= 3); everything written here is
// plain text.

#include "base/Host.h"
#include "search/SearchRequest.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace trovella {

// The large display window as the text report uses it.
class ReportDisplay {
public:
    virtual ~ReportDisplay() = default;
    // Makes a normal window of it with the given caption and buffer-full notice, empties
    // the text (which clears the buffer-full state), shows it and repaints it.
    virtual void Start(const std::string& caption, const std::string& bufferFullMessage) = 0;
    // Appends text and numCrLfs line ends (CR LF) under the window's size limit; toEnd
    // scrolls to the end and repaints. Past the limit the text is dropped, the notice
    // ends the visible text and BufferFull() turns true.
    virtual void Output(const std::string& text, int numCrLfs, bool toEnd) = 0;
    // False once the user has closed the window.
    virtual bool IsVisible() const = 0;
    virtual bool BufferFull() const = 0;
    // Caret to the end, or to the start, of the text; repaint.
    virtual void ShowEnd() = 0;
    virtual void ShowBeginning() = 0;
    virtual void Repaint() = 0;
    // The length of the text, and the text cut back to its first length characters.
    virtual std::size_t TextLength() const = 0;
    virtual void CutTo(std::size_t length) = 0;
};

// The text report kept whole in a string, for a terminal or a test: nothing is ever full
// or closed.
class StringReportDisplay : public ReportDisplay {
public:
    std::string text;
    void Start(const std::string&, const std::string&) override { text.clear(); }
    void Output(const std::string& t, int numCrLfs, bool) override {
        text += t;
        for (int i = 0; i < numCrLfs; ++i)
            text += "\r\n";
    }
    bool IsVisible() const override { return true; }
    bool BufferFull() const override { return false; }
    void ShowEnd() override {}
    void ShowBeginning() override {}
    void Repaint() override {}
    std::size_t TextLength() const override { return text.size(); }
    void CutTo(std::size_t length) override {
        text.resize(length < text.size() ? length : text.size());
    }
};

inline constexpr const char* kTextReportCaption = "Search results";
inline constexpr const char* kReportBufferFull = "THE REPORT BUFFER IS FULL.";
// Files larger than this show "Searching file ..." while they are scanned.
inline constexpr long long kSearchingNoticeSize = 10240;

enum class TextReportEnd {
    Completed,    // the closing line was written and the view put at the top
    WindowClosed, // the user closed the window: nothing more was written
    BufferFull,   // the buffer-full notice ends the text
};

// Writes the report for results into display, with at most maxNumExtracts extracts per
// file (-1 or 0: no limit), letting pending events run through host between extracts
// and between files. Titles get their character references decoded; descriptions are
// written as they are. Results with titles or descriptions missing read them as empty.
TextReportEnd ShowTextReport(const SearchRequest& request, const SearchResults& results,
                             int maxNumExtracts, ReportDisplay& display, Host& host);

// s with every occurrence of find replaced by replacement, occurrences found in the
// LowerCase forms of both (find not empty; replacement never holding find).
std::string ReplaceAllNoCase(std::string_view s, std::string_view find,
                             std::string_view replacement);

// An extract as the text report shows it: without "<b>" and "</b>", quotes and
// apostrophes for "&quot;", "&#8216;" and "&#8217;" (any letter case), "--" for
// "&#151;" and ">" for "&gt;".
std::string TransformExtractForText(std::string_view extract);

// A title as the text report shows it: references decoded, then "&quot;", "&#8217;"
// and "&#151;" as a quote, an apostrophe and "--".
std::string TitleForText(std::string_view title);

} // namespace trovella
