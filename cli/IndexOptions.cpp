#include "cli/IndexOptions.h"

#include "indexui/IndexSettingsFile.h"
#include "textproc/Codec1252.h"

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
        box += "\r\n";
    box += line;
}

} // namespace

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
           "    [--special-letters exclude|include] [--yes] [--quiet]";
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
             s.minimumFilesize = v;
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
    return std::string();
}

} // namespace trovella::cli
