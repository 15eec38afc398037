#include "indexing/ProjectName.h"

#include <gtest/gtest.h>

namespace trovella {
namespace {

TEST(ProjectName, Check) {
    struct Case {
        const char* name;
        const char* wantName;
        const char* wantPath;
        const char* wantMessage;
    };
    const char* const bad = "The project name contains an inadmissible character: ";
    const std::vector<Case> cases = {
        {"manuals", "manuals", "/out/manuals_index.trvl", ""},
        {"  my_files  ", "my_files", "/out/my_files_index.trvl", ""},
        {"my files", "my files", "/out/my files_index.trvl", ""},
        {"     ", "", "", ""},
        {"", "", "", ""},
        {"a&b", "a&b", "", "&"},
        {"a<b>c", "a<b>c", "", "<"},
        // A control character, such as a NUL from a settings file, would cut the file
        // name short: refused like the others.
        {"vic\ttim", "vic\ttim", "", "(character code 9)"},
    };
    for (const Case& c : cases) {
        const ProjectNameCheck check = CheckProjectName(c.name, "/out/");
        EXPECT_EQ(check.name, c.wantName) << c.name;
        EXPECT_EQ(check.indexFilePath, c.wantPath) << c.name;
        const std::string message = *c.wantMessage ? bad + std::string(c.wantMessage) : "";
        EXPECT_EQ(check.message, message) << c.name;
        EXPECT_EQ(check.title, *c.wantMessage ? "Project name" : "") << c.name;
    }

    const ProjectNameCheck nul = CheckProjectName(std::string("victim\0", 7), "/out/");
    EXPECT_EQ(nul.indexFilePath, "");
    EXPECT_EQ(nul.message, bad + std::string("(character code 0)"));

    // Every character of the set is refused, and nothing else of the ASCII range.
    const std::string set = ":\\/,<>'&\"";
    for (int code = 32; code < 128; ++code) {
        const char ch = static_cast<char>(code);
        const ProjectNameCheck check = CheckProjectName(std::string("x") + ch + "y", "");
        const bool refused = set.find(ch) != std::string::npos;
        EXPECT_EQ(check.message, refused ? bad + std::string(1, ch) : "") << code;
        EXPECT_EQ(check.indexFilePath.empty(), refused) << code;
    }
}

} // namespace
} // namespace trovella
