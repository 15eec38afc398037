#pragma once
// Found files for the report tests: a few small files under a top folder in a temporary
// folder, and the search request and results that name them.

#include "search/SearchRequest.h"
#include "tests/support/TestSupport.h"

#include <string>

namespace trovella::test {

// "apple", then `fill` words of filler, count times: each occurrence far enough from
// the next (with the smallest size of extract) to get an extract of its own.
inline std::string Occurrences(int count, const std::string& word = "apple", int fill = 4) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += word;
        for (int k = 0; k < fill; ++k)
            text += " filler";
        text += ' ';
    }
    return text;
}

class ReportFolder {
public:
    // Adds a found file with its content, title, description and (for a file that is
    // not HTML) opening text.
    void Add(const std::string& relative, const std::string& content, const std::string& title,
             const std::string& description = "", const std::string& firstText = "") {
        dir.Write("top/" + relative, content);
        results.filesFound.push_back(relative);
        results.titles.push_back(title);
        results.descriptions.push_back(description);
        results.firstTexts.push_back(firstText);
    }

    std::string Top() const { return dir / "top/"; }

    SearchRequest Request(const std::string& typed) const {
        SearchRequest r;
        r.topFolder = Top();
        r.searchWordsText = typed;
        r.type = SearchType::AnyWord;
        r.sizeOfExtractIndex = 0;
        r.windowCaption = "Trovella - Search";
        return r;
    }

    TempDir dir;
    SearchResults results;
};

} // namespace trovella::test
