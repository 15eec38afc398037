/*
 * Keeps the program's identity values in one function-local object. SetProgramIdentity fills it
 * from the build's version constant and the loaded program texts; until then ProgramIdentity
 * returns empty strings and the default colour. The caption, introduction and manual texts are
 * assembled from these values and program texts.
 */
#include "base/ProgramIdentity.h"

#include "base/Codec1252.h"
#include "base/ProgramFolder.h"
#include "base/ProgramTexts.h"
#include "base/ProgramVersion.h"
#include "base/Strings.h"

namespace trovella {

namespace {

ProgramIdentityValues& Values() {
    static ProgramIdentityValues values;
    return values;
}

} // namespace

void SetProgramIdentity() {
    ProgramIdentityValues& v = Values();
    v.versionText = std::string(kProgramVersion);
    v.programName = GetText(TextId::ProgramName);
    v.shortName = GetText(TextId::ProgramShortName);
    v.backColour = 0xFFC0EE;
}

const ProgramIdentityValues& ProgramIdentity() {
    return Values();
}

std::string MainCaption() {
    // With versionText "6.7" the caption ends in "6.75".
    return ProgramIdentity().programName + " " + ProgramIdentity().versionText + "5";
}

std::string IntroductionText() {
    // The introduction is followed by a blank line, then the indexing, searching and reports
    // texts, each on its own line.
    return GetText(TextId::Introduction) + kCrLf + kCrLf + GetText(TextId::IntroductionIndexing) +
           kCrLf + GetText(TextId::IntroductionSearching) + kCrLf +
           GetText(TextId::IntroductionReports);
}

std::string UserManualFile() {
    return JoinPath(ProgramDataFolder(), "manual/trvl.htm");
}

std::string UserManualNotShownText(const std::string& manualFile, bool exists) {
    // The path is in the file system's encoding; the message is Windows-1252 text.
    const std::string shown = Utf8To1252(manualFile);
    // exists separates a missing manual from a browser that could not be started, and each case
    // gets its own message.
    if (!exists)
        return std::string("The user manual was not found.  It belongs in the file") + kCrLf +
               shown + kCrLf + "beside the program.";
    return std::string("No web browser could be started to show the user manual.") + kCrLf + kCrLf +
           "The manual is the file" + kCrLf + shown + kCrLf +
           "Load it into a web browser to read it.";
}

} // namespace trovella
