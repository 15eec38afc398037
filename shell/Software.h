#pragma once
// The application-wide values that start-up sets once (version text, program name,
// short name, background colour) and the launcher's texts built from them.

#include <cstdint>
#include <string>

namespace trovella {

struct SoftwareValues {
    std::string versionText; // "6.7"
    std::string programName; // program text 1
    std::string shortName;   // program text 7
    std::uint32_t backColour = 0xFFC0EE;
};

// Sets the values from the build's version and the loaded program texts.
void SpecifySoftware();
const SoftwareValues& Software();

// The launcher's caption: program name, a space, the version text and "5" ("... 6.75").
std::string MainCaption();
// The launcher's introduction: program texts 60 to 63.
std::string IntroductionText();
// The text that the "User manual" button shows.
std::string GetUserManualText();

} // namespace trovella
