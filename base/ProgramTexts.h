#pragma once
// Program texts: the numbered captions, labels and messages read from the program-text
// file (trvl.dat in the program's folder) through textloader.

#include "base/TextIds.h"

#include <cstdint>
#include <string>

namespace trovella {

// The program-text file's name in the program's folder.
inline constexpr const char* kProgramTextFile = "trvl.dat";

// Loads the program-text file fileName from the program's folder; a fileName that holds a
// folder part is taken as a path as it stands. Returns "" on success, else the message
// that the launcher shows before it ends the program. Loading replaces earlier texts; after
// a failure no text is loaded.
std::string LoadProgramTexts(const std::string& fileName);

// The same for the file at fullPath.
std::string LoadProgramTextsFrom(const std::string& fullPath);

// The message for a failed load result r of textloader's trvl_load_texts (r <= 0) of the file at
// path;
// "" when r > 0.
std::string ProgramTextLoadMessage(int32_t r, const std::string& path);

// Program text number in English (language 0); "" when the file holds none or no file is
// loaded. Every call fetches the text again.
std::string GetText(int number);

// The named program text, as GetText(int).
inline std::string GetText(TextId text) {
    return GetText(static_cast<int>(text));
}

} // namespace trovella
