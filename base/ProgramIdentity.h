#pragma once
// The application-wide values that start-up sets once (version text, program name,
// short name, background colour) and the launcher's texts built from them.

#include <cstdint>
#include <string>

namespace trovella {

struct ProgramIdentityValues {
    std::string versionText; // "6.7"
    std::string programName; // program text ProgramName
    std::string shortName;   // program text ProgramShortName
    std::uint32_t backColour = 0xFFC0EE;
};

// Sets the values from the build's version and the loaded program texts.
void SetProgramIdentity();
const ProgramIdentityValues& ProgramIdentity();

// The launcher's caption: program name, a space, the version text and "5" ("... 6.75").
std::string MainCaption();
// The launcher's introduction: program texts 60 to 63.
std::string IntroductionText();
// The user manual's first page as the build installs it: manual/trvl.htm in the
// program's data folder (file system encoding).
std::string UserManualFile();
// What the "User manual" button shows when no web browser could be started to show
// manualFile (file system encoding): where the manual is, or where it belongs when the
// file is missing.
std::string UserManualNotShownText(const std::string& manualFile, bool exists);

} // namespace trovella
