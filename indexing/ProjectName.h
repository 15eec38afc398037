#pragma once
// The project name of an index project and the index file path made from it.

#include <string>
#include <string_view>

namespace trovella {

// Characters that a project name cannot hold: they would break the index file's name
// or the quoted records of the settings file.
inline constexpr std::string_view kInadmissibleProjectNameChars = ":\\/,<>'&\"";

inline constexpr const char* kProjectNameTitle = "Project name";

// The longest project name the index window takes, in characters.
inline constexpr int kMaxProjectNameLength = 17;

struct ProjectNameCheck {
    std::string name;          // the name trimmed of spaces: what the box shows afterwards
    std::string indexFilePath; // "" when the name is empty or inadmissible
    std::string message;       // "" unless the name holds an inadmissible character
    std::string title;         // kProjectNameTitle with a message, else ""
};

// Trims the name and makes the index file path outputFolder + name + "_index.trvl"
// (outputFolder is taken as it stands, normally ending with a separator). An empty
// name gives an empty path and no message; a name holding a character of
// kInadmissibleProjectNameChars gives an empty path and the message naming the first
// such character, to be shown with the exclamation icon.
ProjectNameCheck CheckProjectName(std::string_view name, std::string_view outputFolder);

} // namespace trovella
