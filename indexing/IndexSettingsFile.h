#pragma once
// The index module's settings files (".usri"): twelve records, CR LF after each.
//
//   1  "Trovella -- Settings for Index Module"   (read, never compared)
//   2  "project name"      3  "title"            4  "excluded filepath strings"
//   5  "output folder"     6  "top folder"
//   7  "excluded files"    8  "included subfolders"   (CR LF between entries, inside
//                                                       the quotes)
//   9  "minimum file size"
//   10, 11, 12  the three check boxes as bare digits 0, 1 (2 = greyed)
//   13  "1" when documents are included; a project without them has no record 13, so
//       that its file is the twelve records that earlier versions wrote and read
//
// Text values are written exactly as the boxes hold them, between double quotes,
// without escaping; nothing follows record 12 (or 13). A reader takes a quoted record from its
// opening quote to the next quote, line breaks included, and skips the rest of that
// line; an unquoted record runs to the end of its line or to a comma.
//
// No routine here shows anything: each returns the message and the title that the
// caller shows (with the exclamation icon), or keeps silent about during start-up.

#include "base/Status.h"
#include "indexing/IndexSettings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovella {

inline constexpr const char* kIndexSettingsHeader = "Trovella -- Settings for Index Module";
inline constexpr const char* kDefaultIndexSettingsFile = "trvli.usri";

inline constexpr const char* kSaveSettingsTitle = "Save settings"; // failed save
inline constexpr const char* kLoadSettingsTitle = "Load settings"; // not an index settings file
inline constexpr const char* kLoadConfigTitle = "Load config";     // failed read

inline constexpr const char* kSaveSettingsError = "Error when attempting to save settings: ";
inline constexpr const char* kLoadSettingsError = "Error when attempting to load settings: ";
inline constexpr const char* kInvalidSettingsInput =
    "Invalid input.  Probably this is not a settings file for this index module.";

// The end-of-file description of a file that ends before its twelfth record.
inline constexpr const char* kInputPastEndOfFile = "Input past end of file";

// A file larger than this is no settings file; it is refused before it is read.
inline constexpr std::size_t kMaxIndexSettingsFileSize = 16u << 20;

// Ok when every value can be written; else InvalidInput with the description of the
// first that cannot: a text holding a double quote (it would end its record early and
// shift every later record), a minimum file size that a reader would refuse, or a
// check-box value other than 0, 1 and 2.
Status CheckIndexSettingsWritable(const IndexSettings& settings);

// The twelve records exactly as a settings file holds them. The values must pass
// CheckIndexSettingsWritable.
std::string FormatIndexSettings(const IndexSettings& settings);

// Writes the settings file at path: the records go to a new file beside it, which then
// replaces path, so a failed save leaves whatever path held untouched (an existing
// file keeps its permission bits). Returns ok; on failure kSaveSettingsError + the
// system's description (an IoError) or CheckIndexSettingsWritable's (InvalidInput), to be
// shown under kSaveSettingsTitle, and nothing is written.
Status WriteIndexSettings(const std::string& path, const IndexSettings& settings);

// A file is read and checked whole before any of it is taken: a refused file gives the
// current settings back unchanged, so that nothing of it reaches the window.
enum class SettingsLoadOutcome {
    Ok,           // settings = the file's settings, with missing folders and entries dropped
    InvalidInput, // record 5 is no absolute path (a file of another kind): settings = current
    ReadError,    // missing or unreadable file, too few records, bad minimum size or
                  // check-box value: settings = current
};

struct IndexSettingsLoad {
    SettingsLoadOutcome outcome = SettingsLoadOutcome::Ok;
    std::string message; // "" when Ok
    std::string title;   // kLoadSettingsTitle or kLoadConfigTitle; "" when Ok
    IndexSettings settings;
};

// Reads the settings file at path; current is what the window holds now, given back when
// the file is refused. After a successful read:
// - the output folder is emptied when it names no existing folder, else given one
//   trailing separator;
// - the top folder is trimmed of spaces, emptied when it is not an absolute path of an
//   existing folder, else given exactly one trailing separator;
// - with no top folder, the excluded files and included subfolders are emptied; else
//   their non-blank lines are trimmed and only those that exist under the top folder
//   (files and folders respectively) are kept, joined with CR LF;
// - the minimum file size is kept as it stands: blank (no minimum) or, spaces around
//   it aside, IsMinimumFilesize (anything else is a read error); check boxes take 0, 1
//   or 2 (the record's leading number; anything else is a read error).
// The ReadError message is kLoadSettingsError + the system's description (or
// kInputPastEndOfFile, or what else was wrong).
IndexSettingsLoad LoadIndexSettingsFile(const std::string& path, const IndexSettings& current);

// The same over the bytes of a settings file.
IndexSettingsLoad ParseIndexSettings(std::string_view bytes, const IndexSettings& current);

// Keeps those of list[0..count-1] for which topFolder + entry names an existing file
// (DropMissingExcludedFiles) or folder (DropMissingSubfolders), in their order. The
// list then holds exactly the kept entries, or one empty entry when none is kept;
// returns their number. The box text is JoinLines(list, false).
int DropMissingExcludedFiles(const std::string& topFolder, std::vector<std::string>& list,
                             int count);
int DropMissingSubfolders(const std::string& topFolder, std::vector<std::string>& list, int count);

// The default settings file: kDefaultIndexSettingsFile in the per-user data folder named
// by the program text DataFolderName (created when missing). "" when no data folder is known or
// the program text DataFolderName is not loaded.
std::string DefaultIndexSettingsPath();

} // namespace trovella
