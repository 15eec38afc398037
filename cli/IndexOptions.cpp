#include "cli/IndexOptions.h"

#include "base/Codec1252.h"
#include "base/Lists.h"
#include "base/Strings.h"
#include "cli/TerminalText.h"
#include "indexing/FolderStatistics.h"
#include "indexing/IndexSettingsFile.h"
#include "indexing/ProjectName.h"

#include <filesystem>
#include <functional>
#include <map>

namespace trovella::cli {

namespace {

void AppendLine(std::string& box, const std::string& line, bool& replaced) {
    if (!replaced) { // the first option replaces what the settings file listed
        box.clear();
        replaced = true;
    }
    if (!box.empty())
        box += kCrLf;
    box += line;
}

// Why an included subfolder names no folder below the top folder, or "". The run would
// read a leading separator as nothing and never meet a ".." while it walks the tree, so
// such a folder would be left out without a word.
std::string OutsideTopFolder(const std::string& subfolder) {
    const std::string shown = "the subfolder '" + subfolder + "'";
    if (subfolder[0] == '/' || subfolder[0] == '\\' ||
        (subfolder.size() > 1 && subfolder[1] == ':'))
        return shown + " is an absolute path; give it relative to the top folder";
    for (std::size_t start = 0; start <= subfolder.size();) {
        const std::size_t end = std::min(subfolder.find_first_of("/\\", start), subfolder.size());
        if (subfolder.compare(start, end - start, "..") == 0)
            return shown + " leads out of the top folder";
        start = end + 1;
    }
    return {};
}

// Every subfolder of the top folder, with all of theirs: what a user means by "index this
// folder". Links are left out, as the walk leaves them. A top folder that cannot be listed
// is left to the run, which says so as the window does.
std::string IncludeAllSubfolders(IndexSettings& s) {
    if (s.topFolder.empty())
        return "--all-subfolders needs the top folder (--top)";
    std::vector<std::string> names;
    (void)ListSubfolders(s.topFolder, names);
    s.includedFolders.clear();
    for (const std::string& name : names) {
        // The settings keep one subfolder per line.
        if (name.find_first_of("\r\n") != std::string::npos)
            return "--all-subfolders cannot take the subfolder '" + name +
                   "': its name holds a line break";
        if (!s.includedFolders.empty())
            s.includedFolders += kCrLf;
        s.includedFolders += name;
    }
    s.includeSubfoldersOfSubfolders = 1;
    return {};
}

} // namespace

std::string DefaultProjectName(const std::string& topFolder) {
    std::string folder = topFolder;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    std::string name = std::filesystem::path(folder).filename().string();
    for (char& c : name)
        if (kInadmissibleProjectNameChars.find(c) != std::string_view::npos)
            c = '_';
    name = std::string(TrimSpaces(name));
    // At most the longest name, never cutting a character in two.
    std::size_t end = 0;
    for (int characters = 0; end < name.size() && characters < kMaxProjectNameLength;
         ++characters) {
        const std::size_t length = Utf8Length(name, end);
        end += length > 0 ? length : 1;
    }
    name = std::string(TrimSpaces(std::string_view(name).substr(0, end)));
    return name.empty() ? "index" : name;
}

void FillIndexDefaults(IndexSettings& s) {
    if (s.projectName.empty() && !s.topFolder.empty())
        s.projectName = DefaultProjectName(s.topFolder);
    if (s.title.empty() && !s.projectName.empty())
        s.title = Utf8To1252(s.projectName);
    if (s.outputFolder.empty())
        s.outputFolder = AsChosenFolder(".");
}

std::vector<std::string> IncludedSubfolders(const IndexSettings& settings) {
    std::vector<std::string> list;
    list.resize(static_cast<std::size_t>(SplitLines(settings.includedFolders, list)));
    return list;
}

std::vector<std::string> LinkedSubfolders(const IndexSettings& settings) {
    std::vector<std::string> linked;
    if (settings.topFolder.empty())
        return linked;
    for (const std::string& subfolder : IncludedSubfolders(settings)) {
        // Each step down from the top folder (as lstat sees it): a link anywhere on the
        // way keeps the walk out of the folder.
        std::filesystem::path path = settings.topFolder;
        for (std::size_t start = 0; start < subfolder.size();) {
            const std::size_t end =
                std::min(subfolder.find_first_of("/\\", start), subfolder.size());
            if (end > start) {
                path /= subfolder.substr(start, end - start);
                std::error_code ec;
                const auto status = std::filesystem::symlink_status(path, ec);
                if (ec)
                    break; // missing: there is nothing the walk could pass over
                if (std::filesystem::is_symlink(status)) {
                    linked.push_back(subfolder);
                    break;
                }
            }
            start = end + 1;
        }
    }
    return linked;
}

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return (ec ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

std::string AsChosenFolder(const std::string& folder) {
    if (folder.empty())
        return folder;
    std::string s = AbsolutePath(folder);
    const char sep = static_cast<char>(std::filesystem::path::preferred_separator);
    if (s.back() != sep)
        s += sep;
    return s;
}

const char* IndexOptionsSynopsis() {
    return "[--settings FILE.usri] [--name NAME] [--title TITLE] [--top DIR] [--out DIR]\n"
           "    [--subfolder REL]... [--subfolders-of-subfolders] [--all-subfolders]\n"
           "    [--exclude-top-files] [--exclude-file REL]... [--exclude-paths \"STR, STR\"]\n"
           "    [--min-size BYTES] [--special-letters exclude|include]\n"
           "    [--documents|--no-documents] [--jobs N] [--yes] [--quiet]";
}

std::string ParseIndexOptions(const Args& args, IndexOptions& o) {
    // Pass 1: the settings file, so that the options can override its values.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--settings") {
            if (i + 1 >= args.size())
                return "--settings needs a file";
            o.settingsFile = args[i + 1];
        }
    }
    if (!o.settingsFile.empty()) {
        IndexSettingsLoad load = LoadIndexSettingsFile(o.settingsFile, o.settings);
        if (load.outcome != SettingsLoadOutcome::Ok)
            return Utf8From1252(load.title + ": " + load.message);
        o.settings = load.settings;
    }

    IndexSettings& s = o.settings;
    bool subfoldersReplaced = false, excludedReplaced = false, allSubfolders = false;
    const std::map<std::string, std::function<std::string(const std::string&)>> valued = {
        {"--settings", [](const std::string&) { return std::string(); }},
        {"--name",
         [&](const std::string& v) {
             s.projectName = v;
             return std::string();
         }},
        // The title is text (Windows-1252); names, folders and filepath strings are paths and
        // stay in the file system's encoding.
        {"--title",
         [&](const std::string& v) {
             s.title = Utf8To1252(v);
             return std::string();
         }},
        {"--top",
         [&](const std::string& v) {
             s.topFolder = AsChosenFolder(v);
             return std::string();
         }},
        {"--out",
         [&](const std::string& v) {
             s.outputFolder = AsChosenFolder(v);
             return std::string();
         }},
        {"--subfolder",
         [&](const std::string& v) {
             AppendLine(s.includedFolders, v, subfoldersReplaced);
             return std::string();
         }},
        {"--exclude-file",
         [&](const std::string& v) {
             AppendLine(s.excludedFiles, v, excludedReplaced);
             return std::string();
         }},
        {"--exclude-paths",
         [&](const std::string& v) {
             s.excludedFilepaths = v;
             return std::string();
         }},
        {"--min-size",
         [&](const std::string& v) {
             // The run would take the leading number of anything else: "12x" as 12, "-5"
             // as no minimum.
             if (!IsMinimumFilesize(v))
                 return "--min-size takes a whole number of bytes from 0 to " +
                        std::to_string(kMaxMinimumFilesize) + ", not '" + v + "'";
             s.minimumFilesize = v;
             return std::string();
         }},
        {"--jobs",
         [&](const std::string& v) {
             // A run's threads: a small whole number, not a share of the machine.
             if (v.empty() || v.size() > 3 ||
                 v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) < 1)
                 return "--jobs takes a number of threads from 1 to 999, not '" + v + "'";
             o.jobs = static_cast<unsigned>(std::stoi(v));
             return std::string();
         }},
        {"--special-letters",
         [&](const std::string& v) {
             if (v != "exclude" && v != "include")
                 return "--special-letters takes exclude or include, not '" + v + "'";
             s.excludeSpecialLetters = v == "exclude" ? 1 : 0;
             return std::string();
         }},
    };
    bool endOfOptions = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (endOfOptions || a.size() < 2 || a.compare(0, 2, "--") != 0) {
            o.positional.push_back(a);
        } else if (a == "--") {
            endOfOptions = true;
        } else if (a == "--subfolders-of-subfolders") {
            s.includeSubfoldersOfSubfolders = 1;
        } else if (a == "--all-subfolders") {
            allSubfolders = true;
        } else if (a == "--exclude-top-files") {
            s.excludeFilesInTopFolder = 1;
        } else if (a == "--documents" || a == "--no-documents") {
            s.includeDocuments = a == "--documents" ? 1 : 0;
        } else if (a == "--yes") {
            o.yes = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--reread") {
            o.reread = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (auto it = valued.find(a); it != valued.end()) {
            if (i + 1 >= args.size())
                return a + " needs a value";
            std::string error = it->second(args[++i]);
            if (!error.empty())
                return error;
        } else {
            return "unknown option '" + a + "'";
        }
    }
    if (allSubfolders) {
        if (subfoldersReplaced)
            return "--all-subfolders takes every subfolder: give it without --subfolder";
        if (std::string error = IncludeAllSubfolders(s); !error.empty())
            return error;
    }
    // The settings file's subfolders too: the folder chooser never gives such a name.
    for (const std::string& subfolder : IncludedSubfolders(s))
        if (std::string outside = OutsideTopFolder(subfolder); !outside.empty())
            return outside;
    return std::string();
}

} // namespace trovella::cli
