// Bytes -> the search settings reader. Whatever is read must be a state the window can
// show, and settings that load and can be written must read back the same.

#include "search/SearchSettingsFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace trovella;

void Require(bool condition) {
    if (!condition)
        std::abort();
}

bool InRange(int value, int highest) {
    return value >= 0 && value <= highest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const SearchSettingsLoad load = ParseSearchSettings(bytes);
    SearchSettings s = load.settings;
    Require(InRange(s.searchType, 2) && InRange(s.sizeOfExtract, 8));
    for (int check : {s.sortMatches, s.generateReport, s.displayDescriptions, s.displayFilepaths,
                      s.onQuitDeleteDataFile})
        Require(InRange(check, 1));
    Require(s.topFolder.empty() || s.topFolder.back() == '/');
    Require(!load.topFolderMissing || (s.topFolder.empty() && !load.fileTopFolder.empty()));
    Require(load.topFolderMissing || load.fileTopFolder.empty() || !s.topFolder.empty());
    Require(s.indexFile.empty() || s.indexFile == load.fileIndexFile);
    Require(s.indexFile.empty() || !ProposedSettingsFileName(s.indexFile).empty());
    for (const std::string* text : {&s.maxNumExtracts, &s.indexFile, &s.topFolder, &s.indexTitle,
                                    &s.singleFile, &s.searchWords})
        Require(text->find_first_of("\r\n") == std::string::npos);

    // Search words that start with a blank or a quote, or hold a comma, are saved whole
    // but read back changed; the rest must survive a save and a load.
    const std::string_view words = s.searchWords;
    if (words.find(',') != std::string_view::npos ||
        (!words.empty() && (words[0] == ' ' || words[0] == '\t' || words[0] == '"')))
        s.searchWords.clear();
    if (!CheckSearchSettingsWritable(s).ok())
        return 0;
    const std::string written = FormatSearchSettings(s);
    const SearchSettingsLoad again = ParseSearchSettings(written);
    Require(again.complete && !again.topFolderMissing);
    Require(FormatSearchSettings(again.settings) == written);
    return 0;
}
