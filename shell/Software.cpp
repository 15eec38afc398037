/*
 * Holds one process-wide SoftwareValues record that SpecifySoftware fills from the build's version
 * text and the loaded program texts, and that Software() hands out read-only. The caption,
 * introduction and user-manual texts are built from that record and from further program texts.
 * The launcher calls SpecifySoftware only once the program texts have loaded, and reads these
 * texts after it; before that the strings are still empty.
 */
#include "shell/Software.h"

#include "indexing/ProgramVersion.h"
#include "shell/ProgramTexts.h"
#include "textproc/Letters.h"

#include <algorithm>

namespace trovella {

namespace {

constexpr const char* kCrLf = "\r\n";

SoftwareValues& Values() {
    // A function-local static is created on the first call and shared by every later caller.
    static SoftwareValues values;
    return values;
}

} // namespace

void SpecifySoftware() {
    SoftwareValues& v = Values();
    v.versionText = std::string(kProgramVersion);
    v.programName = GetText(1);
    v.shortName = GetText(7);
    v.backColour = 0xFFC0EE;
}

const SoftwareValues& Software() {
    return Values();
}

std::string MainCaption() {
    return Software().programName + " " + Software().versionText + "5";
}

std::string IntroductionText() {
    return GetText(60) + kCrLf + kCrLf + GetText(61) + kCrLf + GetText(62) + kCrLf + GetText(63);
}

std::string GetUserManualText() {
    const std::string n = LowerCase(Software().shortName);
    std::string v = Software().versionText;
    // Dropping the dots turns "6.7" into "67", so the folder the text names is the lowercase short
    // name followed by "67".
    v.erase(std::remove(v.begin(), v.end(), '.'), v.end());
    return GetText(82) + kCrLf + GetText(83) + kCrLf + kCrLf +
           "It is also provided as HTML files contained in the ZIP file" + kCrLf + n +
           "_user_manual.zip in the " + n + v + " program files folder." + kCrLf + kCrLf +
           "There is an entry in the '" + Software().programName + "' program menu" + kCrLf +
           "for this ZIP file, which you can save to a location of your choice." + kCrLf + kCrLf +
           "Unzip the file into some folder on your computer.  Load the file " + n + ".htm" +
           kCrLf + "into a web browser to read the manual.";
}

} // namespace trovella
