#include "indexing/ExclusionEditing.h"

#include <gtest/gtest.h>

namespace trovella {
namespace {

TEST(ExclusionEditing, IsInList) {
    const std::vector<std::string> sorted = {"a.txt", "sub/b.txt", "sub/d.txt"};
    struct Case {
        const char* text;
        int first, count;
        bool caseSensitive;
        bool want;
    };
    const std::vector<Case> cases = {
        {"SUB/B.TXT", 0, 3, false, true},
        {"SUB/B.TXT", 0, 3, true, false},
        {"sub/b.txt", 0, 3, true, true},
        {"sub/c.txt", 0, 3, false, false}, // sorts before sub/d.txt: the search ends there
        {"sub/d.txt", 0, 2, false, false}, // outside the counted entries
        {"a.txt", 1, 2, false, false},
        {"", 0, 3, false, false},
        {"a.txt", 0, 0, false, false},
        {"a.txt", 0, 99, false, true}, // a count past the list's end is clipped
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInList(c.text, sorted, c.first, c.count, true, c.caseSensitive), c.want)
            << c.text << " " << c.first << " " << c.count;
    // Unsorted lists are searched to their end.
    const std::vector<std::string> unsorted = {"z.txt", "a.txt"};
    EXPECT_TRUE(IsInList("A.txt", unsorted, 0, 2, false, false));
    EXPECT_FALSE(IsInList("A.txt", unsorted, 0, 2, true, false));

    // An exact search keeps to the list's order, which ignores letter case: "B.txt" sorts
    // after "a.txt" there although 'B' comes before 'a' in byte order.
    const std::vector<std::string> mixed = {"a.txt", "B.txt", "b.txt", "C.txt"};
    for (const char* text : {"B.txt", "b.txt", "C.txt"})
        EXPECT_TRUE(IsInList(text, mixed, 0, 4, true, true)) << text;
    EXPECT_FALSE(IsInList("A.txt", mixed, 0, 4, true, true));
    EXPECT_FALSE(IsInList("c.txt", mixed, 0, 4, true, true));
}

TEST(ExclusionEditing, FilepathStringsThroughTheEditor) {
    // Shown one per line, trimmed and sorted; empty pieces stay as empty lines.
    EXPECT_EQ(FilepathExclusionsForEditing("backup, /old/ ,Temp,,archive"),
              "\r\n/old/\r\narchive\r\nbackup\r\nTemp");
    EXPECT_EQ(FilepathExclusionsForEditing("b, a"), "a\r\nb");
    EXPECT_EQ(FilepathExclusionsForEditing(""), "");

    // Back from the editor: separators of the platform, no blank lines, sorted, no
    // duplicates (letter case ignored), joined with ", ".
    EXPECT_EQ(ConfirmedFilepathExclusions("backup\r\n \\old\\ \r\nbackup\r\n\r\nTemp"),
              "/old/, backup, Temp");
    EXPECT_EQ(ConfirmedFilepathExclusions("Temp\r\ntemp\r\n"), "Temp");
    EXPECT_EQ(ConfirmedFilepathExclusions(" \r\n\r\n"), "");
}

} // namespace
} // namespace trovella
