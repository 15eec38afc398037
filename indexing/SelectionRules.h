#pragma once
// What an index run takes in: the rules the folder walk applies to every file. The run
// fills them from the index settings (trimmed, split, the minimum size taken as a
// number); the walk reads them and never changes them.
//
// Paths and path fragments are in the file system's encoding (UTF-8 on Linux) and use
// "/". In the entries the user types (included subfolders, excluded files, excluded
// filepath strings) a "\" is accepted as well and read as "/", so that settings written
// with Windows paths keep working.

#include "indexing/IndexSettings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovella {

// Extensions whose files are never indexed, each followed by one space. An extension
// matches a whole entry: see IsExcludedExtension.
inline constexpr std::string_view kExcludedExtensions =
    "bas bat bin bmp cgi com css dbf dll drv exe fmt frm frx fx gif ico idx trvl ini jpe jpg js "
    "kbd mdb ocx ovl pdf png prg rar rsc scr swp sys tiff tlb usri usrs vbp vbw vbs vbx vxd xls "
    "zip htaccess ";

// A file whose letters are accented in more than this per cent of its characters (with
// at least kMinDifferentSpecialLetters different ones) is taken to be in a language
// the index does not serve.
inline constexpr float kSpecialLetterLimit = 0.1f;
inline constexpr int kMinDifferentSpecialLetters = 3;

struct SelectionRules {
    // The folder whose tree is indexed: a full path. A missing trailing "/" is added.
    std::string topFolder;
    // Leave out the files lying directly in the top folder.
    bool excludeFilesInTopFolder = false;
    // Folders below the top folder to walk, relative to it ("docs", "docs/old").
    // Leading and trailing separators and empty entries are ignored. The walk enters
    // no subfolder at all when this is empty.
    std::vector<std::string> includedSubfolders;
    // Also walk every folder below an included subfolder.
    bool includeSubfoldersOfSubfolders = false;
    // Files to leave out, relative to the top folder ("sub/old.txt"); letter case is
    // ignored. Empty entries are ignored.
    std::vector<std::string> excludedFiles;
    // A file (or, with includeSubfoldersOfSubfolders, a folder) whose full path holds
    // one of these, letter case ignored, is left out. Empty entries are ignored.
    std::vector<std::string> excludedFilepaths;
    // Files smaller than this many bytes are left out; 0 (or less) = no minimum.
    std::int32_t minimumFileSize = 0;
    // Leave out files with many accented letters.
    bool excludeSpecialLetters = false;
    // Take PDF, OpenDocument, Office Open XML and EPUB files by their kind (DocumentKindOf),
    // whatever the excluded extensions and the text file check would say of them.
    bool includeDocuments = false;
    float specialLetterLimit = kSpecialLetterLimit;
    // The excluded extensions, each followed by one space.
    std::string excludedExtensions = std::string(kExcludedExtensions);
};

// The rules for these settings, as the run, the index window and trvl all take them: the
// top folder with its separator, the included subfolders exactly as named (a name may
// begin or end with spaces), the excluded files one per line, the excluded filepath
// strings between commas (trimmed, empty ones dropped), and the minimum size when it is a
// whole number of bytes (otherwise none: the run refuses such a size before it starts).
SelectionRules SelectionRulesFor(const IndexSettings& settings);

} // namespace trovella
