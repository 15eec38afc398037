#pragma once
// The options shared by `trvl index`, `trvl list-files` and `trvl settings write`.

#include "cli/Commands.h"
#include "indexing/IndexSettings.h"

#include <string>

namespace trovella::cli {

struct IndexOptions {
    IndexSettings settings;   // the settings file's values (or the defaults), then the options
    std::string settingsFile; // --settings
    bool yes = false;         // --yes: answer Yes to "Overwrite this?"
    bool quiet = false;       // --quiet: no progress bar
    bool json = false;        // --json (list-files only): one JSON document
    bool reread = false;      // --reread (index only): every file read again
    unsigned jobs = 0;        // --jobs: worker threads of a run (0: one per usable thread)
    std::vector<std::string> positional;
};

// Parses args into options. A minimum size that is not a whole number of bytes, and an
// included subfolder (given or from the settings file) that is an absolute path or holds
// a ".." component, are usage errors. Returns "" or a usage error text (in the arguments'
// encoding, UTF-8: it names them as given). Loading the settings file
// named by --settings is done here too (its values come first, the options override
// them); a settings file that cannot be loaded gives its message as the error.
// --all-subfolders lists the top folder's subfolders here, after every other option.
std::string ParseIndexOptions(const Args& args, IndexOptions& options);

// The project name trvl index takes when none is given: the top folder's name with each
// character a project name cannot hold as "_", trimmed of spaces and cut to the longest
// name; "index" when nothing is left.
std::string DefaultProjectName(const std::string& topFolder);

// What trvl index takes for what neither the settings file nor an option gave: the project
// name from the top folder (DefaultProjectName), the title the same, the current folder as
// the output folder.
void FillIndexDefaults(IndexSettings& settings);

// The included subfolders of settings, one entry each, as the run splits them.
std::vector<std::string> IncludedSubfolders(const IndexSettings& settings);

// The included subfolders that are symbolic links, or lie below one, under the top
// folder: the walk does not follow links (a link could lead out of the tree or round in
// a loop), so a run leaves them out.
std::vector<std::string> LinkedSubfolders(const IndexSettings& settings);

// The option synopsis, for usage texts.
const char* IndexOptionsSynopsis();

// A path given on the command line made absolute and normal ("a/../b" as "b").
std::string AbsolutePath(const std::string& path);

// A folder given on the command line, as the folder chooser would store it: absolute,
// ending with the separator.
std::string AsChosenFolder(const std::string& folder);

} // namespace trovella::cli
