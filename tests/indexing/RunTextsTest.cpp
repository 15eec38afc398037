/*
 * Checks the indexing run's display texts against tables and properties. Durations are spelled
 * out, the remaining-time caption is built, and paths are shortened to a width. ShortenPath's
 * third argument is a seed that the tests vary, checking only what every result must keep.
 */
#include "indexing/RunTexts.h"

#include <gtest/gtest.h>

namespace trovella {
namespace {

// FormatSeconds keeps at most the two largest nonzero units, joined by "and". 3725 s is 1 h 2 min
// 5 s and loses its seconds, while 3605 s skips the zero minutes and keeps its 5 seconds.
TEST(FormatSeconds, Table) {
    const struct {
        double t;
        const char* text;
    } cases[] = {
        {1, "1 second"},
        {12, "12 seconds"},
        {59.4, "59 seconds"},
        {60, "1 minute"},
        {61, "1 minute and 1 second"},
        {75, "1 minute and 15 seconds"},
        {125, "2 minutes and 5 seconds"},
        {3600, "1 hour"},
        {3605, "1 hour and 5 seconds"},
        {3725, "1 hour and 2 minutes"}, // only the two largest units survive
        {7320, "2 hours and 2 minutes"},
        {86400, "1 day"},
        {86400 + 3600 + 60, "1 day and 1 hour"},
        {2 * 86400 + 65, "2 days and 1 minute"},
        {120.5, "2 minutes"}, // halves go to the even neighbour
        {121.5, "2 minutes and 2 seconds"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSeconds(c.t), c.text) << c.t;
}

// TimeLeftText gives "" for a negative time. Above a minute the table shows seconds in whole tens:
// 205 s (3 min 25 s) reads "3 min 20 s" and 3599 s reads "59 min 50 s". From an hour on it
// switches to hours and minutes.
TEST(TimeLeftText, Table) {
    const struct {
        double t;
        const char* text;
    } cases[] = {
        {-1, ""},
        {0.2, "About 1 s left"},
        {40.1, "About 41 s left"}, // rounded up: never "0 s" while work is left
        {60, "About 1 min left"},
        {205, "About 3 min 20 s left"},
        {3599, "About 59 min 50 s left"},
        {3900, "About 1 h 5 min left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeLeftText(c.t), c.text) << c.t;
}

TEST(ShortenPath, UnchangedWhenItFitsOrCannotBeCut) {
    EXPECT_EQ(ShortenPath("/a/b/c.txt", 80, 1), "/a/b/c.txt");
    // A limit of 4 is below any shortened form, so the longer path comes back whole.
    EXPECT_EQ(ShortenPath("/a/b/c.txt", 4, 1), "/a/b/c.txt");
    // A name with no folder separators has no middle part to replace, so it stays as it is.
    const std::string bare(100, 'x');
    EXPECT_EQ(ShortenPath(bare, 80, 1), bare);
}

TEST(ShortenPath, ReplacesMiddleFoldersUntilItFits) {
    // The path is 10 + 30 + 1 + 30 + 15 = 86 bytes, so at least one of the long middle folders
    // must give way to fit 60.
    const std::string path =
        "/home/ann/" + std::string(30, 'd') + "/" + std::string(30, 'e') + "/notes/file.txt";
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        const std::string s = ShortenPath(path, 60, seed);
        EXPECT_LE(s.size(), 60u) << s;
        EXPECT_EQ(s.substr(s.size() - 9), "/file.txt") << s; // the name itself stays
        EXPECT_NE(s.find("..."), std::string::npos) << s;
    }
}

TEST(ShortenPath, FallsBackToCuttingWhenFoldersAreNotEnough) {
    // 107 bytes whose only folder is too short to help, so the end is cut: 37 bytes of path plus
    // "..." make exactly 40.
    const std::string path = "/a/" + std::string(100, 'n') + ".txt";
    const std::string s = ShortenPath(path, 40, 7);
    EXPECT_EQ(s.size(), 40u);
    EXPECT_EQ(s.substr(37), "...");
}

TEST(ShortenPath, NeverSplitsAUtf8Character) {
    std::string path = "/x/";
    for (int i = 0; i < 60; ++i)
        path += "\xC3\xA9"; // é
    const std::string s = ShortenPath(path, 20, 3);
    ASSERT_GE(s.size(), 3u);
    // The bytes before the trailing "..." must not end on the lead byte of a two-byte character.
    const std::string head = s.substr(0, s.size() - 3);
    EXPECT_NE(static_cast<unsigned char>(head.back()), 0xC3) << "cut inside a character";
}

} // namespace
} // namespace trovella
