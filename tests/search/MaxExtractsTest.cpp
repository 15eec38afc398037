/*
 * Drives ValidateMaxNumExtracts through a table of box texts, each against a fresh ScriptedHost.
 * For each case it checks whether the text is valid, the parsed maximum, the box text left behind,
 * and the single message, if any, with its caption, exclamation icon and OK button.
 */
#include "search/MaxExtracts.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace trovella {
namespace {

TEST(ValidateMaxNumExtracts, Table) {
    const std::string invalid = "Invalid input for maximum number of extracts.\r\n"
                                "Enter the maximum number of extracts to be displayed\r\n"
                                "in the report or leave blank if no limit.";
    const std::string zero = "The maximum number of extracts cannot be zero.";
    struct Case {
        std::string box;
        bool valid;
        // -1 is what a blank box gives, which stands for no limit.
        int max;             // when valid
        std::string boxText; // afterwards
        std::string message; // "" when none
    };
    // Leading zeros pass and stay in the box. Four digits pass but five do not. Signs, commas and
    // inner blanks fail, and zero in any spelling empties the box and gets a message of its own.
    const std::vector<Case> cases = {
        {"", true, -1, "", ""},
        {"   ", true, -1, "", ""},
        {" 3 ", true, 3, "3", ""},
        {"9999", true, 9999, "9999", ""},
        {"0012", true, 12, "0012", ""},
        {"12a", false, 0, "12a", invalid},
        {" 12345 ", false, 0, "12345", invalid},
        {"-3", false, 0, "-3", invalid},
        {"1,000", false, 0, "1,000", invalid},
        {"1 2", false, 0, "1 2", invalid},
        {"0", false, 0, "", zero},
        {"0000", false, 0, "", zero},
    };
    for (const auto& c : cases) {
        test::ScriptedHost host;
        MaxExtractsCheck got = ValidateMaxNumExtracts(c.box, "Search", host);
        EXPECT_EQ(got.valid, c.valid) << c.box;
        if (c.valid) {
            EXPECT_EQ(got.maxNumExtracts, c.max) << c.box;
        }
        EXPECT_EQ(got.boxText, c.boxText) << c.box;
        if (c.message.empty()) {
            EXPECT_TRUE(host.messages.empty()) << c.box;
            continue;
        }
        // ASSERT ends the case before messages[0] is read when no message was recorded.
        ASSERT_EQ(host.messages.size(), 1u) << c.box;
        EXPECT_EQ(host.messages[0].text, c.message);
        EXPECT_EQ(host.messages[0].title, "Search");
        EXPECT_EQ(host.messages[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(host.messages[0].buttons, MsgButtons::Ok);
    }
}

} // namespace
} // namespace trovella
