/*
 * Tests FormatKB, FormatSize and IsWholeNumber. The expected strings are built from
 * ThousandsSeparator so they hold in any locale. The decimal point is taken as "," when the
 * separator is "." and as "." otherwise.
 */
#include "base/NumberFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace trovella {
namespace {

TEST(NumberFormat, FormatKB) {
    const std::string sep = ThousandsSeparator();
    // Bytes are rounded up to whole KB: 1025 gives 2, and 2000000 / 1024 = 1953.125 gives 1954.
    // Negative sizes give 0 KB.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "0 KB"},    {1, "1 KB"},
        {1024, "1 KB"}, {1025, "2 KB"},
        {2048, "2 KB"}, {2000000, "1" + sep + "954 KB"},
        {-5, "0 KB"},   {1099511627776LL, "1" + sep + "073" + sep + "741" + sep + "824 KB"},
    };
    for (const auto& [bytes, want] : cases)
        EXPECT_EQ(FormatKB(bytes), want) << bytes;
}

TEST(NumberFormat, FormatSize) {
    const std::string sep = ThousandsSeparator();
    const std::string point = sep == "." ? "," : ".";
    struct Case {
        double bytes;
        int decimals;
        std::string want;
    };
    // Below 1024 the size is whole bytes with no decimals. The unit is chosen before rounding, so
    // 1048575 bytes is 1023.999 KB and shows as 1,024 KB, not MB. MB is the largest unit these
    // rows reach, even at 1048576 MB.
    const std::vector<Case> cases = {
        {0, 1, "0 bytes"},
        {1, 1, "1 bytes"},
        {1023, 2, "1023 bytes"},
        {1024, 1, "1" + point + "0 KB"},
        {1536, 1, "1" + point + "5 KB"},
        {3145728, 1, "3" + point + "0 MB"},
        {1048575, 0, "1" + sep + "024 KB"},
        // 1.25 KB with one decimal: a tie, rounded away from zero.
        {1280, 1, "1" + point + "3 KB"},
        {1024 * 1.05, 2, "1" + point + "05 KB"},
        {2000.0 * 1048576, 3, "2" + sep + "000" + point + "000 MB"},
        {1048576.0 * 1048576, 0, "1" + sep + "048" + sep + "576 MB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSize(c.bytes, c.decimals), c.want) << c.bytes;
}

TEST(NumberFormat, IsWholeNumber) {
    struct Case {
        std::string text;
        bool allowSign, allowCommas, want;
    };
    // Surrounding spaces are allowed but inner ones are not. Only one leading sign is allowed, and
    // "+" alone passes when signs are allowed. Commas need allowCommas, and a decimal point always
    // fails.
    const std::vector<Case> cases = {
        {"12", false, false, true},   {"  12 ", false, false, true}, {"12a", false, false, false},
        {"", false, false, false},    {"   ", false, false, false},  {"1,000", false, false, false},
        {"1,000", false, true, true}, {"-12", false, false, false},  {"-12", true, false, true},
        {"+-12", true, false, false}, {"+", true, false, true},      {"1 2", false, false, false},
        {"1.5", true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWholeNumber(c.text, c.allowSign, c.allowCommas), c.want)
            << "'" << c.text << "' sign " << c.allowSign << " commas " << c.allowCommas;
}

} // namespace
} // namespace trovella
