// Bytes -> a file -> the extract scanner as the phrase test, as the phrase extracts and
// as the word extracts. Every extract must carry a marker 1-9 that never goes down and
// the "... " frame, and a limited scan must stop right after passing its limit.

#include "search/ExtractScanner.h"

#include "tests/fuzz/FuzzFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace trovella;

void Check(const ExtractScanner& scanner) {
    char highest = '1';
    for (const std::string& e : scanner.extracts()) {
        if (e.size() < 10 || e[0] < highest || e[0] > '9' || e.compare(1, 6, "} ... ") != 0 ||
            e.compare(e.size() - 4, 4, " ...") != 0)
            std::abort();
        highest = e[0];
    }
    const auto& s = scanner.settings;
    if (s.maxNumExtracts >= 0 && scanner.numExtracts() > s.extractsFactor * s.maxNumExtracts + 1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = fuzz::TempPath("fuzz_scanner.htm");
    if (!fuzz::WriteInput(path, data, size))
        return 0;

    // The first byte picks the words and the extract settings, so that the fuzzer can
    // steer towards one-letter words, repeated phrase words and small limits.
    const unsigned k = size > 0 ? data[0] : 0;
    static const std::vector<std::vector<std::string>> kWordSets = {
        {"b"},      {"a", "b"},    {"one", "by", "one"}, {"the", "river"},
        {"b", "b"}, {"lt", "amp"}, {"\xE9t\xE9", "a"},   {"x", "y", "z", "x"}};
    ExtractScanner scanner;
    scanner.settings.searchWords = kWordSets[k % kWordSets.size()];
    scanner.settings.sizeOfExtractIndex = static_cast<int>((k >> 3) % 9);
    scanner.settings.maxNumExtracts = (k >> 6) == 0 ? -1 : static_cast<int>(k >> 6);

    scanner.settings.searchType = SearchType::ExactPhrase;
    scanner.phraseTestOnly = true;
    scanner.ScanFile(path);
    if (!scanner.extracts().empty())
        std::abort();
    const bool found = scanner.phraseFound();

    scanner.phraseTestOnly = false;
    scanner.ScanFile(path);
    Check(scanner);
    // The phrase test and the phrase extracts agree on whether the phrase occurs.
    if (found != !scanner.extracts().empty())
        std::abort();

    scanner.settings.searchType = SearchType::AnyWord;
    scanner.ScanFile(path);
    Check(scanner);
    std::remove(path.c_str());
    return 0;
}
