#pragma once
// The search module's settings files (".usrs"): sixteen lines, CR LF after each, and a
// seventeenth, "1", when accents are ignored (a file without it loads as before, and one
// saved with accents heeded is what it always was).
//
//   1  "Trovella -- Settings for Search Module"   (read, never compared)
//   2  search type (list index 0-2)      3  "maximum number of extracts"
//   4  size of extract (list index 0-8)  5-9  the five check boxes, 0/1
//   10 "index file"   11 "top folder"   12 "index title"
//   13 report kind (1 HTML, 0 text)      14 scope (1 all files, 0 single file)
//   15 "single indexed file"             16 search words, raw, exactly as typed
//
// Quoted texts are written between double quotes without escaping. A reader takes each
// line as one field: a field that starts with a double quote runs to the next double
// quote, any other to the first comma or the line end (so search words "alpha, beta"
// are saved whole and load back as "alpha").
//
// No routine here shows anything: the window shows the messages they return.

#include "base/Status.h"

#include <string>
#include <string_view>

namespace trovella {

inline constexpr const char* kSearchSettingsHeader = "Trovella -- Settings for Search Module";
inline constexpr const char* kDefaultSearchSettingsFile = "trvls.usrs";

inline constexpr const char* kSaveStateTitle = "Save state"; // failed save
// Followed by the system's description of the error.
inline constexpr const char* kSaveSearchSettingsError = "Error when attempting to save settings: ";

// A file that cannot be taken whole is refused, and the window stays as it was. After
// start-up the window shows why (with the exclamation icon): a file of another kind
// under kLoadSearchSettingsTitle, one that ends early or cannot be read under
// kLoadSearchConfigTitle.
inline constexpr const char* kLoadSearchSettingsTitle = "Load settings";
inline constexpr const char* kLoadSearchConfigTitle = "Load config";
inline constexpr const char* kInvalidSearchSettingsInput =
    "Invalid input.  Probably this is not a settings file for this search module.";
// Followed by the system's description of the error, or kSearchSettingsPastEnd.
inline constexpr const char* kLoadSearchSettingsError = "Error when attempting to load settings: ";
inline constexpr const char* kSearchSettingsPastEnd = "Input past end of file";

// A file larger than this is no settings file; it is refused before it is read.
inline constexpr std::size_t kMaxSearchSettingsFileSize = 16u << 20;

// The sixteen values, with the window's defaults.
struct SearchSettings {
    int searchType = 1;           // 0 Any word, 1 All words, 2 Exact phrase
    std::string maxNumExtracts;   // the most extracts per file ("" = no limit)
    int sizeOfExtract = 4;        // extract size, list index: "1".."9", 4 = "5"
    int sortMatches = 0;          // check box: list by decreasing occurrence
    int generateReport = 0;       // check box: write a report
    int displayDescriptions = 1;  // check box: descriptions in reports
    int displayFilepaths = 0;     // check box: file paths in reports
    int onQuitDeleteDataFile = 0; // check box: delete the data file on quitting
    std::string indexFile;        // the index file (file system encoding)
    std::string topFolder;        // the top folder (file system encoding)
    std::string indexTitle;       // the index's title (Windows-1252)
    bool htmlReport = true;       // the HTML report (else the text report)
    bool searchAllFiles = true;   // all files (else one file)
    std::string singleFile;       // that one file (file system encoding)
    std::string searchWords;      // the search words (Windows-1252)
    bool ignoreAccents = false;   // check box: line 17 when set
};

// Ok when every value can be written; else InvalidInput with the description of the
// first that cannot: a quoted text holding a double quote, any text holding a line break
// (either would move later values to the wrong line), or a number outside its list (0-2,
// 0-8, 0/1). The search words may hold double quotes and commas: they are the last line.
Status CheckSearchSettingsWritable(const SearchSettings& settings);

// The sixteen lines exactly as a settings file holds them.
std::string FormatSearchSettings(const SearchSettings& settings);

// Writes the settings file at path through a new file beside it that then replaces path
// (a failed save leaves path as it was). Returns ok, or kSaveSearchSettingsError + the
// system's description (an IoError) or CheckSearchSettingsWritable's (InvalidInput, and
// nothing is written), shown under kSaveStateTitle.
Status WriteSearchSettings(const std::string& path, const SearchSettings& settings);

struct SearchSettingsLoad {
    // The defaults with every value that was read before the first error (a load stops
    // silently at a missing line, or at a field that is not a number where one is
    // expected or a number outside its list).
    SearchSettings settings;
    bool complete = false; // all sixteen lines were read: only then is the file taken
    // Why the file is refused ("" when complete), and the title to show it under.
    std::string message, title;
    // The raw (trimmed) top folder and index file of lines 11 and 10, before the checks
    // below; settings.topFolder and settings.indexFile hold what the window keeps.
    std::string fileTopFolder, fileIndexFile;
    // The top folder of the file named no existing folder: after start-up the window
    // shows TopFolderNotFoundMessage(fileTopFolder) under "Folder not found".
    bool topFolderMissing = false;
};

// Reads the settings file at path. The top folder is kept when it is an existing folder
// (one trailing separator added), the index file when it is an absolute path whose file
// name contains "_index.trvl" and which exists; otherwise each is emptied.
SearchSettingsLoad LoadSearchSettingsFile(const std::string& path);
// The same over the bytes of a settings file.
SearchSettingsLoad ParseSearchSettings(std::string_view bytes);

// "Top folder " + folder + CR LF + "from last run not found." (folder shown as
// Windows-1252).
std::string TopFolderNotFoundMessage(const std::string& folder);

// The name the save dialog proposes: the index file's name without its folder,
// lower-cased, with its last 11 characters ("_index.trvl") replaced by ".usrs"; "" when
// indexFile is empty.
std::string ProposedSettingsFileName(const std::string& indexFile);

// The default settings file: kDefaultSearchSettingsFile in the per-user data folder
// named by the program text DataFolderName (created when missing). "" when it cannot be known.
std::string DefaultSearchSettingsPath();

} // namespace trovella
