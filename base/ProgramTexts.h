#pragma once
// Program texts: the numbered captions, labels and messages read from the program-text
// file (trvl.dat in the program's data folder) through textloader.

#include "base/Status.h"
#include "base/TextIds.h"

#include <cstdint>
#include <string>

namespace trovella {

// The program-text file's name in the program's data folder.
inline constexpr const char* kProgramTextFile = "trvl.dat";

// Loads the program-text file fileName from the program's data folder; a fileName that holds a
// folder part is taken as a path as it stands. Returns ok, or the failure whose message the
// launcher shows before it ends the program. Loading replaces earlier texts; after a
// failure no text is loaded.
Status LoadProgramTexts(const std::string& fileName);

// The same for the file at fullPath.
Status LoadProgramTextsFrom(const std::string& fullPath);

// The load result r of textloader's trvl_load_texts for the file at path as a Status: ok
// when r > 0; else the failure with its message (IoError when the file cannot be opened or
// read, Unavailable when memory ran out, InvalidInput for what the file holds).
Status ProgramTextLoadStatus(int32_t r, const std::string& path);

// Program text number in English (language 0); "" when the file holds none or no file is
// loaded. Every call fetches the text again.
std::string GetText(int number);

// The named program text, as GetText(int).
inline std::string GetText(TextId text) {
    return GetText(static_cast<int>(text));
}

} // namespace trovella
