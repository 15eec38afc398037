/*
 * Turns the stored index settings into the rules the folder walk reads. Flags become booleans, the
 * list settings are split into vectors, and the minimum size is parsed only when it passes the
 * whole-number check.
 */
#include "indexing/SelectionRules.h"

#include "base/Lists.h"
#include "base/PathNames.h"
#include "base/Strings.h"

namespace trovella {

SelectionRules SelectionRulesFor(const IndexSettings& settings) {
    SelectionRules rules;
    rules.topFolder = settings.topFolder;
    if (!rules.topFolder.empty())
        EnsureTrailingSeparator(rules.topFolder);
    // Only a stored 1 turns a flag on; any other value leaves it off.
    rules.excludeFilesInTopFolder = settings.excludeFilesInTopFolder == 1;

    std::vector<std::string> subfolders;
    // Sized to the count the split returns, so only the entries it reports are kept.
    subfolders.resize(
        static_cast<std::size_t>(SplitFolderNames(settings.includedFolders, subfolders)));
    rules.includedSubfolders = std::move(subfolders);
    rules.includeSubfoldersOfSubfolders = settings.includeSubfoldersOfSubfolders == 1;

    std::vector<std::string> excluded;
    excluded.resize(
        static_cast<std::size_t>(SplitLines(settings.excludedFiles, excluded, LetterFold::None)));
    rules.excludedFiles = std::move(excluded);

    std::vector<std::string> paths;
    const int numPaths = SplitList(settings.excludedFilepaths, ",", 0, paths, true);
    for (int i = 0; i < numPaths; ++i)
        if (!paths[static_cast<std::size_t>(i)].empty())
            rules.excludedFilepaths.push_back(paths[static_cast<std::size_t>(i)]);

    const std::string_view size = TrimSpaces(settings.minimumFilesize);
    // A size that fails the check leaves the minimum at 0, that is, no minimum.
    if (IsMinimumFilesize(size))
        rules.minimumFileSize = static_cast<std::int32_t>(std::stoll(std::string(size)));
    rules.excludeSpecialLetters = settings.excludeSpecialLetters == 1;
    rules.includeDocuments = settings.includeDocuments == 1;
    return rules;
}

} // namespace trovella
