// Bytes -> the index settings reader. Each outcome must leave the settings in its
// described state, and settings that load and can be written must read back the same.

#include "indexing/IndexSettingsFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace trovella;

// Holds for an empty path or one whose last character is '/', the only two forms the loaded output
// and top folders may take after a successful parse.
bool EndsWithSeparatorOrEmpty(const std::string& path) {
    return path.empty() || path.back() == '/';
}

void Require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

// The current settings are given a project name and a top folder that the parser cannot invent, so
// a refused load that fell back to defaults rather than to current would format differently and
// fail the comparisons below.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    IndexSettings current;
    current.projectName = "current";
    current.topFolder = "/current/";
    const IndexSettingsLoad load = ParseIndexSettings(bytes, current);
    const IndexSettings& s = load.settings;
    switch (load.outcome) {
    case SettingsLoadOutcome::ReadError:
        Require(load.title == kLoadConfigTitle);
        Require(std::string_view(load.message).starts_with(kLoadSettingsError));
        Require(FormatIndexSettings(s) == FormatIndexSettings(current));
        return 0;
    case SettingsLoadOutcome::InvalidInput:
        Require(load.title == kLoadSettingsTitle && load.message == kInvalidSettingsInput);
        Require(FormatIndexSettings(s) == FormatIndexSettings(current));
        return 0;
    case SettingsLoadOutcome::Ok:
        break;
    }
    Require(load.message.empty() && load.title.empty());
    Require(EndsWithSeparatorOrEmpty(s.outputFolder) && EndsWithSeparatorOrEmpty(s.topFolder));
    // With no top folder there is nothing left for excluded files or included folders to apply to,
    // so both lists must be empty.
    Require(!s.topFolder.empty() || (s.excludedFiles.empty() && s.includedFolders.empty()));
    // Settings the writer refuses cannot round-trip, so the check stops here without failing.
    if (!CheckIndexSettingsWritable(s).ok())
        return 0;
    const std::string written = FormatIndexSettings(s);
    const IndexSettingsLoad again = ParseIndexSettings(written, current);
    Require(again.outcome == SettingsLoadOutcome::Ok);
    // Formatting again and comparing texts checks every field the format keeps, so a load that
    // drops or changes one shows up.
    Require(FormatIndexSettings(again.settings) == written);
    return 0;
}
