#include "base/ProgramTexts.h"

#include "base/Codec1252.h"
#include "base/NumberFormat.h"
#include "base/ProgramFolder.h"
#include "textloader/TextLoader.h"

#include <filesystem>

namespace trovella {

std::string LoadProgramTexts(const std::string& fileName) {
    if (std::filesystem::path(fileName).has_parent_path())
        return LoadProgramTextsFrom(fileName);
    return LoadProgramTextsFrom(JoinPath(ProgramFolder(), fileName));
}

std::string LoadProgramTextsFrom(const std::string& fullPath) {
    return ProgramTextLoadMessage(trvl_load_texts(fullPath.c_str(), 0), fullPath);
}

std::string ProgramTextLoadMessage(int32_t r, const std::string& path) {
    if (r > 0)
        return "";
    switch (r) {
    case 0:
        return "No program text was read.";
    case -1:
        // The path is in the file system's encoding; the message is 1252 text.
        return "Cannot open file containing program text.\r\n" + Utf8To1252(path);
    case -2:
        return "Particular memory allocation error.";
    case -3:
        return "Too much program text.";
    case -4:
        return "Text not recovered.";
    case -6:
        return "File is empty.";
    case -7:
        return "Error reading file.";
    case -8:
        return "General memory allocation error.";
    default:
        break;
    }
    // Below -500 the result codes a line number in steps of 500.
    if (r < -1500)
        return "Duplicate in program text at line" + Str(-(r + 1500LL)) + ".";
    if (r <= -1001)
        return "String too long at line" + Str(-(r + 1000LL)) + ".";
    if (r <= -501)
        return "Missing string at line" + Str(-(r + 500LL)) + ".";
    return "Error " + Str(r);
}

std::string GetText(int number) {
    char buffer[1024];
    const int32_t length = trvl_get_text(number, 0, buffer, static_cast<int32_t>(sizeof buffer), 1);
    return length >= 1 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

} // namespace trovella
