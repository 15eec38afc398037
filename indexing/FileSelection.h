#pragma once
// The tests that decide, file by file and folder by folder, what an index run takes
// in. Letter case is ignored wherever the user's entries meet a path (FoldPathCase);
// the paths themselves are never changed.

#include "documents/DocumentText.h"
#include "indexing/SelectionRules.h"
#include "text/FileEncoding.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace trovella {

// CheckFileType's result for a file with too many accented letters.
inline constexpr int kTooManySpecialLetters = -4;

// Whether files with this extension are left out: the extension (lower-cased here) is
// one of the space-separated entries of list. Whole entries only: "c" is not excluded by
// "rsc", and a name without "." (README, Makefile) is never excluded for its extension.
bool IsExcludedExtension(std::string_view extension, std::string_view list = kExcludedExtensions);

// The rules, made ready for many tests: the top folder ends with "/", the user's
// entries read "\" as "/", and their case-folded forms are kept for fast lookup.
class FileSelection {
public:
    explicit FileSelection(const SelectionRules& rules);

    // The top folder, ending with "/".
    const std::string& TopFolder() const { return top_; }
    bool ExcludesFilesInTopFolder() const { return excludeFilesInTopFolder_; }
    bool HasIncludedSubfolders() const { return !subfolders_.empty(); }

    // True when the file at path (a full path below the top folder) is left out for
    // its extension (unless it is a document taken by its kind), for lying directly in
    // the top folder while those files are excluded, or for being one of the excluded
    // files.
    bool IsExcludedFile(std::string_view path) const;

    // The kind of document path is, when documents are included and it is one; else
    // DocumentKind::None (the file is then judged as a text file).
    DocumentKind DocumentToTake(const std::string& path) const;

    // True when path holds one of the excluded filepath strings.
    bool IsExcludedFilepath(std::string_view path) const;

    // Whether the walk enters folder (a full path; trailing separators do not
    // matter). The top folder itself answers whether its files are taken. A folder
    // is included when it is one of the included subfolders or, with
    // includeSubfoldersOfSubfolders, lies below one and holds no excluded filepath
    // string. A folder outside the top folder is not included.
    bool IsFolderIncluded(std::string_view folder) const;

    // The file's line mode (1, 2, 3), or a value of 0 or less when it is not taken:
    // ClassifyTextFile's rejections, or kTooManySpecialLetters when special letters
    // are excluded and their share exceeds the limit with at least 3 different ones.
    int CheckFileType(const std::string& path, FileEncoding* encoding = nullptr) const;

    // Whether a document with this text is taken as a text file with its letters would
    // be: not when special letters are excluded and their share exceeds the limit.
    bool PassesSpecialLetters(std::string_view documentText) const;

    // Whether a file of this size is large enough.
    bool PassesMinimumSize(std::int64_t size) const;

private:
    bool TooManySpecialLetters(double share, int different) const;

    std::string top_;
    std::string foldedTop_;
    bool excludeFilesInTopFolder_;
    bool includeSubfoldersOfSubfolders_;
    std::vector<std::string> subfolders_;           // folded, each ending with "/"
    std::unordered_set<std::string> excludedFiles_; // folded full paths
    std::vector<std::string> filepaths_;            // folded, none empty
    std::int32_t minimumFileSize_;
    bool excludeSpecialLetters_;
    bool includeDocuments_;
    float specialLetterLimit_;
    std::string extensions_;
};

} // namespace trovella
