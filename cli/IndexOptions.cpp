#include "cli/IndexOptions.h"

#include "base/Codec1252.h"
#include "base/Lists.h"
#include "base/Strings.h"
#include "indexing/IndexSettingsFile.h"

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

} // namespace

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

std::string AsChosenFolder(const std::string& folder) {
    if (folder.empty())
        return folder;
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(folder, ec);
    std::string s = (ec ? std::filesystem::path(folder) : p).lexically_normal().string();
    const char sep = static_cast<char>(std::filesystem::path::preferred_separator);
    if (s.back() != sep)
        s += sep;
    return s;
}

const char* IndexOptionsSynopsis() {
    return "[--settings FILE.usri] [--name NAME] [--title TITLE] [--top DIR] [--out DIR]\n"
           "    [--subfolder REL]... [--subfolders-of-subfolders] [--exclude-top-files]\n"
           "    [--exclude-file REL]... [--exclude-paths \"STR, STR\"] [--min-size BYTES]\n"
           "    [--special-letters exclude|include] [--documents|--no-documents] [--jobs N] "
           "[--yes] [--quiet]";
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
    bool subfoldersReplaced = false, excludedReplaced = false;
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
                 return std::string("--special-letters takes exclude or include");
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
        } else if (a == "--exclude-top-files") {
            s.excludeFilesInTopFolder = 1;
        } else if (a == "--documents" || a == "--no-documents") {
            s.includeDocuments = a == "--documents" ? 1 : 0;
        } else if (a == "--yes") {
            o.yes = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (auto it = valued.find(a); it != valued.end()) {
            if (i + 1 >= args.size())
                return a + " needs a value";
            std::string error = it->second(args[++i]);
            if (!error.empty())
                return error;
        } else {
            return "unknown option " + a;
        }
    }
    // The settings file's subfolders too: the folder chooser never gives such a name.
    for (const std::string& subfolder : IncludedSubfolders(s))
        if (std::string outside = OutsideTopFolder(subfolder); !outside.empty())
            return outside;
    return std::string();
}

} // namespace trovella::cli
