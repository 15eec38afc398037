/*
 * Builds the pieces that both reports share: names, the list of expanded words, how many extracts
 * one file shows and its count line, and the scanner settings. A caller scans a file with
 * ReportScanner's scanner, passes its extract count through ShareExtracts, and gives that share to
 * ExtractCountText.
 */
#include "reports/ReportParts.h"

#include "base/NumberFormat.h"
#include "base/QuickSort.h"
#include "base/Strings.h"

#include <algorithm>

namespace trovella {

std::string SearchTypeName(SearchType type) {
    switch (type) {
    case SearchType::AnyWord:
        return "Any word";
    case SearchType::AllWords:
        return "All words";
    case SearchType::ExactPhrase:
        return "Exact phrase";
    }
    return "";
}

std::string ExpandedWordsText(std::vector<std::string> words) {
    // The range is inclusive, so an empty list gives 0..-1. The sort works on this copy only.
    SortAscending(words, 0, static_cast<std::int64_t>(words.size()) - 1);
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += TrimSpaces(words[i]);
    }
    return text;
}

const std::vector<std::string>* ExpandedWords(const SearchRequest& request,
                                              const SearchResults& results) {
    if (results.ignoreAccents && !results.matchedWords.empty()) {
        std::vector<std::string> typed = results.searchWords;
        std::sort(typed.begin(), typed.end());
        // The matched words are compared with the typed words sorted. An accent-free search that
        // matched only the typed words therefore shows no expansion.
        if (typed != results.matchedWords)
            return &results.matchedWords;
    }
    // A '*' in the typed text marks a stem, whose actual words are the expansion.
    if (request.searchWordsText.find('*') != std::string::npos)
        return &results.searchWords;
    return nullptr;
}

ExtractShare ShareExtracts(int numExtracts, int maxNumExtracts) {
    ExtractShare share;
    share.shown = numExtracts < 0 ? 0 : numExtracts;
    // With 7 extracts and a limit of 3, shown is 3 and omitted is set. With 7 and a limit of 0,
    // all 7 are shown.
    if (maxNumExtracts > 0 && share.shown > maxNumExtracts) {
        share.shown = maxNumExtracts;
        share.omitted = true;
    }
    return share;
}

std::string ExtractCountText(int numExtracts, int maxNumExtracts, bool omitted,
                             int extractsFactor) {
    const std::string label = "Number of extracts:";
    if (omitted) {
        // The product is taken in long long so a large factor times limit cannot overflow int.
        // With factor 4 and limit 3, 13 extracts take this branch.
        if (static_cast<long long>(numExtracts) >
            static_cast<long long>(extractsFactor) * maxNumExtracts)
            return label + Str(maxNumExtracts) + " (more than" + Str(numExtracts - 1) +
                   " possible)";
        return label + Str(maxNumExtracts) + " (" + std::to_string(numExtracts) + " possible)";
    }
    // A file with no omission and fewer than 5 extracts gets no count line.
    if (numExtracts >= 5)
        return label + Str(numExtracts);
    return "";
}

ExtractScanner ReportScanner(const SearchRequest& request, const SearchResults& results,
                             int maxNumExtracts) {
    ExtractScanner scanner;
    scanner.settings.searchWords = results.searchWords;
    scanner.settings.searchType = request.type;
    scanner.settings.ignoreAccents = results.ignoreAccents;
    scanner.settings.sizeOfExtractIndex = request.sizeOfExtractIndex;
    scanner.settings.maxNumExtracts = maxNumExtracts;
    return scanner;
}

} // namespace trovella
