/*
 * Decides which folders and files an index run takes, from a SelectionRules. The constructor turns
 * the top folder, included subfolders, excluded files and excluded filepaths once into
 * slash-separated keys, so every later check only compares strings. IsFolderIncluded judges a
 * folder by its path below the top folder, IsExcludedFile and IsExcludedFilepath judge single
 * paths, and CheckFileType, PassesSpecialLetters and PassesMinimumSize judge a file's letters and
 * size.
 */
#include "indexing/FileSelection.h"

#include "base/PathNames.h"
#include "indexing/TextFileCheck.h"

#include <algorithm>

namespace trovella {

namespace {

// Included subfolders are real folders the user picked; where names are case-sensitive
// they match by their exact bytes, so that "docs" does not also take in "Docs".
std::string FolderKey(std::string_view folder) {
#if defined(_WIN32) || defined(__APPLE__)
    return FoldPathCase(folder);
#else
    return std::string(folder);
#endif
}

// An entry as the user typed it, with "\" read as the separator.
std::string WithSlashes(std::string entry) {
    std::replace(entry.begin(), entry.end(), '\\', '/');
    return entry;
}

std::string_view WithoutTrailingSeparators(std::string_view path) {
    // Every trailing slash goes, so "a//" and "a" compare equal, and "/" becomes empty.
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

} // namespace

bool IsExcludedExtension(std::string_view extension, std::string_view list) {
    // Whole entries only: ".c" is not part of "rsc", nor is a file without an extension
    // part of every entry.
    if (extension.empty())
        return false;
    // Only the extension is case-folded; the list's entries are compared byte for byte as they
    // stand.
    const std::string key = FoldPathCase(extension);
    while (!list.empty()) {
        // substr(0, npos) is the whole rest, so the last entry, with no space after it, is still
        // compared before the loop breaks: ".c" against ".rsc .c" fails on ".rsc", then matches
        // ".c".
        const std::size_t space = list.find(' ');
        if (list.substr(0, space) == key)
            return true;
        if (space == std::string_view::npos)
            break;
        list.remove_prefix(space + 1);
    }
    return false;
}

FileSelection::FileSelection(const SelectionRules& rules)
    : top_(rules.topFolder), excludeFilesInTopFolder_(rules.excludeFilesInTopFolder),
      includeSubfoldersOfSubfolders_(rules.includeSubfoldersOfSubfolders),
      minimumFileSize_(rules.minimumFileSize), excludeSpecialLetters_(rules.excludeSpecialLetters),
      includeDocuments_(rules.includeDocuments), specialLetterLimit_(rules.specialLetterLimit),
      extensions_(rules.excludedExtensions) {
    // "C:/data" becomes "C:/data/", so the prefix test in IsFolderIncluded cannot take in a
    // sibling such as "C:/database".
    if (!top_.empty() && top_.back() != '/')
        top_ += '/';
    foldedTop_ = FoldPathCase(top_);
    for (const std::string& entry : rules.includedSubfolders) {
        std::string s = WithSlashes(entry);
        // Leading slashes go, so "/docs/" and "\docs" both give the key "docs/"; an entry of only
        // separators, or an empty one, gives none.
        const std::size_t begin = s.find_first_not_of('/');
        if (begin == std::string::npos)
            continue;
        s = std::string(WithoutTrailingSeparators(std::string_view(s).substr(begin)));
        // The appended "/" keeps the prefix test from matching "docs2/" with "docs/".
        subfolders_.push_back(FolderKey(s) + '/');
    }
    for (const std::string& entry : rules.excludedFiles)
        if (!entry.empty())
            excludedFiles_.insert(FoldPathCase(top_ + WithSlashes(entry)));
    for (const std::string& entry : rules.excludedFilepaths)
        if (!entry.empty())
            filepaths_.push_back(FoldPathCase(WithSlashes(entry)));
}

DocumentKind FileSelection::DocumentToTake(const std::string& path) const {
    return includeDocuments_ ? DocumentKindOf(path) : DocumentKind::None;
}

bool FileSelection::IsExcludedFile(std::string_view path) const {
    // An excluded extension removes a file only when it is not taken as a document.
    if (IsExcludedExtension(FileExtension(path), extensions_) &&
        DocumentToTake(std::string(path)) == DocumentKind::None)
        return true;
    if (excludeFilesInTopFolder_ && FoldPathCase(FolderPart(path)) == foldedTop_)
        return true;
    return !excludedFiles_.empty() && excludedFiles_.count(FoldPathCase(path)) > 0;
}

bool FileSelection::IsExcludedFilepath(std::string_view path) const {
    if (filepaths_.empty())
        return false;
    const std::string folded = FoldPathCase(path);
    for (const std::string& s : filepaths_)
        if (folded.find(s) != std::string::npos)
            return true;
    return false;
}

bool FileSelection::IsFolderIncluded(std::string_view folder) const {
    folder = WithoutTrailingSeparators(folder);
    // The top folder itself counts as included only when its own files are not excluded.
    if (folder == WithoutTrailingSeparators(top_))
        return !excludeFilesInTopFolder_;
    // The test against top_ is byte-exact; top 'C:/data/' and folder 'C:/data/docs/a' give rel
    // 'docs/a/'.
    if (folder.size() < top_.size() || folder.substr(0, top_.size()) != top_)
        return false;
    std::string rel = FolderKey(folder.substr(top_.size()));
    rel += '/';
    for (const std::string& s : subfolders_) {
        // With subfolders of subfolders, 'docs/a/' matches the key 'docs/' by prefix and the
        // filepath exclusions then apply; otherwise only 'docs/' itself matches, with no filepath
        // check.
        if (includeSubfoldersOfSubfolders_) {
            if (rel.compare(0, s.size(), s) == 0)
                return !IsExcludedFilepath(folder);
        } else if (rel == s) {
            return true;
        }
    }
    return false;
}

int FileSelection::CheckFileType(const std::string& path, FileEncoding* encoding) const {
    if (!excludeSpecialLetters_)
        return ClassifyTextFile(path, encoding);
    double share = 0;
    int different = 0;
    const int mode = ClassifyTextFile(path, share, different, encoding);
    // Modes below kLineModeCrLf are returned as they are, without the special-letter test.
    if (mode < kLineModeCrLf)
        return mode;
    return TooManySpecialLetters(share, different) ? kTooManySpecialLetters : mode;
}

bool FileSelection::PassesSpecialLetters(std::string_view documentText) const {
    if (!excludeSpecialLetters_)
        return true;
    double share = 0;
    int different = 0;
    CountSpecialLetters(documentText, share, different);
    return !TooManySpecialLetters(share, different);
}

bool FileSelection::TooManySpecialLetters(double share, int different) const {
    // Both limits must be passed: a high share with fewer than kMinDifferentSpecialLetters
    // different letters keeps the file.
    return share > static_cast<double>(specialLetterLimit_) &&
           different >= kMinDifferentSpecialLetters;
}

bool FileSelection::PassesMinimumSize(std::int64_t size) const {
    // A minimum of 0 or less turns the test off; a size equal to the minimum passes.
    return minimumFileSize_ <= 0 || size >= minimumFileSize_;
}

} // namespace trovella
