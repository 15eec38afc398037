// The launcher's texts from the shipped program texts, the user manual's place, and the
// messages of the browser and file launches.

#include "base/ProgramFolder.h"
#include "base/ProgramIdentity.h"
#include "base/ProgramTexts.h"
#include "desktop/widgets/LaunchMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovella {
namespace {

class LauncherTexts : public testing::Test {
protected:
    // Runs before each test so that ProgramIdentity() holds the values checked below.
    void SetUp() override { SetProgramIdentity(); }
};

TEST_F(LauncherTexts, ValuesAndCaption) {
    EXPECT_EQ(ProgramIdentity().versionText, "6.7");
    EXPECT_EQ(ProgramIdentity().programName, "Trovella");
    EXPECT_EQ(ProgramIdentity().shortName, "TRVL");
    EXPECT_EQ(ProgramIdentity().backColour, 0xFFC0EEu);
    // The caption is compared as a whole fixed string, not built here from versionText.
    EXPECT_EQ(MainCaption(), "Trovella 6.75");
}

TEST_F(LauncherTexts, IntroductionIsTexts60To63) {
    const std::string intro = IntroductionText();
    ASSERT_FALSE(GetText(TextId::Introduction).empty());
    // The four texts are joined with a blank line after the first and a single CR LF between the
    // others, with no line break at the end.
    EXPECT_EQ(intro, GetText(TextId::Introduction) + "\r\n\r\n" +
                         GetText(TextId::IntroductionIndexing) + "\r\n" +
                         GetText(TextId::IntroductionSearching) + "\r\n" +
                         GetText(TextId::IntroductionReports));
}

TEST_F(LauncherTexts, UserManualIsThePageBesideTheProgram) {
    // The manual is found by appending "/manual/trvl.htm" to ProgramDataFolder().
    EXPECT_EQ(UserManualFile(), ProgramDataFolder() + "/manual/trvl.htm");
    // The path is shown as Windows-1252 text.
    const std::string path = "/opt/Caf\xC3\xA9/manual/trvl.htm";
    // The bool chooses the message: true when the file exists but no browser started, false when
    // the file is missing. Either way the UTF-8 pair C3 A9 appears as the single 1252 byte E9.
    EXPECT_EQ(UserManualNotShownText(path, true),
              "No web browser could be started to show the user manual.\r\n\r\n"
              "The manual is the file\r\n/opt/Caf\xE9/manual/trvl.htm\r\n"
              "Load it into a web browser to read it.");
    EXPECT_EQ(UserManualNotShownText(path, false),
              "The user manual was not found.  It belongs in the file\r\n"
              "/opt/Caf\xE9/manual/trvl.htm\r\nbeside the program.");
}

TEST(LaunchMessages, BrowserErrorWithItsSecondPart) {
    const std::string first = "Error launching web browser, error code =";
    struct Case {
        int code;
        std::string url, message;
    };
    // Codes 31, 8 and 2 add a second paragraph and other codes do not. For 31 the extension is
    // taken from the last path component and lowercased, so "Report.HTM" gives 'htm'. In
    // "a.b/readme" the only dot is in a folder name, which gives ''.
    const std::vector<Case> cases = {
        {31, "/home/ann/Report.HTM",
         first + " 31.\r\n\r\nFile extension 'htm' is not associated with any application "
                 "program."},
        {31, "/home/ann/a.b/readme",
         first + " 31.\r\n\r\nFile extension '' is not associated with any application program."},
        {8, "http://example.org/", first + " 8.\r\n\r\nOut of memory."},
        {2, "/nowhere/trvl.htm", first + " 2.\r\n\r\nPlease try once more."},
        {5, "http://example.org/", first + " 5."},
        {0, "x", first + " 0."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrowserLaunchError(c.code, c.url), c.message) << c.code << " " << c.url;
    EXPECT_STREQ(kBrowserLaunchTitle, "Cannot launch web browser");
}

TEST(LaunchMessages, OpenFileErrorShowsThePathInTheEnginesText) {
    // The path is placed between the fixed texts unchanged when it is plain ASCII.
    EXPECT_EQ(OpenFileError("/data/notes.xyz"),
              "Error opening file /data/notes.xyz.\r\nPerhaps the file extension is incorrect.");
    // The path comes in the file system's encoding (UTF-8) and is shown as 1252 text.
    EXPECT_EQ(OpenFileError("/data/caf\xC3\xA9.txt"),
              "Error opening file /data/caf\xE9.txt.\r\nPerhaps the file extension is incorrect.");
}

} // namespace
} // namespace trovella
