/*
 * Turns the program-text loader's C result codes into Status values and reads single texts back.
 * LoadProgramTexts resolves a bare file name against the program's data folder and hands the full
 * path to LoadProgramTextsFrom. That function loads through trvl_load_texts and maps the integer
 * result with ProgramTextLoadStatus.
 */
#include "base/ProgramTexts.h"

#include "base/Codec1252.h"
#include "base/NumberFormat.h"
#include "base/ProgramFolder.h"
#include "textloader/TextLoader.h"

#include <filesystem>

namespace trovella {

Status LoadProgramTexts(const std::string& fileName) {
    // A name such as "trvl.dat" has no parent path and is looked up in the data folder, while
    // "dir/trvl.dat" or an absolute path is used as given.
    if (std::filesystem::path(fileName).has_parent_path())
        return LoadProgramTextsFrom(fileName);
    return LoadProgramTextsFrom(JoinPath(ProgramDataFolder(), fileName));
}

Status LoadProgramTextsFrom(const std::string& fullPath) {
    return ProgramTextLoadStatus(trvl_load_texts(fullPath.c_str(), 0), fullPath);
}

Status ProgramTextLoadStatus(int32_t r, const std::string& path) {
    if (r > 0)
        return Status::Ok();
    switch (r) {
    case 0:
        return Status::InvalidInput("No program text was read.");
    case -1:
        // The path is in the file system's encoding; the message is 1252 text.
        return Status::IoError("Cannot open file containing program text.\r\n" + Utf8To1252(path));
    case -2:
        return Status::Unavailable("Particular memory allocation error.");
    case -3:
        return Status::InvalidInput("Too much program text.");
    case -4:
        return Status::InvalidInput("Text not recovered.");
    case -6:
        return Status::InvalidInput("File is empty.");
    case -7:
        return Status::IoError("Error reading file.");
    case -8:
        return Status::Unavailable("General memory allocation error.");
    default:
        break;
    }
    // Below -500 the result codes a line number in steps of 500.
    if (r < -1500)
        return Status::InvalidInput("Duplicate in program text at line" + Str(-(r + 1500LL)) + ".");
    if (r <= -1001)
        return Status::InvalidInput("String too long at line" + Str(-(r + 1000LL)) + ".");
    if (r <= -501)
        return Status::InvalidInput("Missing string at line" + Str(-(r + 500LL)) + ".");
    // Codes from -500 to -1 that no case names, such as -5, end here.
    return Status::InvalidInput("Error " + Str(r));
}

std::string GetText(int number) {
    char buffer[1024];
    const int32_t length = trvl_get_text(number, 0, buffer, static_cast<int32_t>(sizeof buffer), 1);
    // A length of zero or below, as for a text the file lacks, gives the empty string.
    return length >= 1 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

} // namespace trovella
