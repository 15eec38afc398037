/*
 * Checks the captions of the subfolder list: a folder's direct files and subfolders with the byte
 * size of its whole tree, the count line for ticked subfolders, and the trimming of names read
 * back from the dialog.
 */
#include "indexing/SubfolderCaptions.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace trovella {
namespace {

TEST(SubfolderCaptions, DescribeWhatTheSubfolderHolds) {
    test::TempDir dir;
    // Archive is left empty, so its caption has neither count nor size.
    std::filesystem::create_directories(dir / "top/Archive");
    dir.Write("top/Docs/a.txt", std::string(1000, 'a'));
    dir.Write("top/Docs/b.txt", std::string(536, 'b'));
    dir.Write("top/One/a.txt", std::string(10, 'a'));
    dir.Write("top/One/deeper/b.txt", std::string(5, 'b'));
    dir.Write("top/Shell/deeper/b.txt", std::string(100, 'b'));
    dir.Write("top/Old (copy)/a.txt", "abc");
    for (int i = 0; i < 150; ++i)
        dir.Write("top/Deep/x/f" + std::to_string(i) + ".txt", "1");
    const std::string top = dir / "top/";

    struct Case {
        const char* name;
        bool omitSize;
        const char* want;
    };
    // Counts are direct only, while sizes cover the whole tree. One holds a single file but 10 + 5
    // = 15 bytes, and Docs' 1000 + 536 = 1536 bytes show as 1.5 KB. With omitSize the size part is
    // dropped.
    const std::vector<Case> cases = {
        {"Archive", false, "no files and no subfolders"},
        {"Docs", false, "2 files and no subfolders, 1.5 KB"},
        {"Docs", true, "2 files and no subfolders"},
        {"One", false, "1 file and 1 subfolder, 15 bytes"},
        {"Shell", false, "no files and 1 subfolder, 100 bytes"},
        {"Old (copy)", false, "1 file and no subfolders, 3 bytes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubfolderDescription(top, c.name, c.omitSize), c.want) << c.name;

    // The size of a large tree is counted over 100 files only.
    const std::string deep = SubfolderDescription(top, "Deep", false);
    // Deep's 150 files lie one level down in x, more than the 100 counted, so the caption gives
    // only a lower bound.
    EXPECT_TRUE(deep.starts_with("no files and 1 subfolder, over ")) << deep;

    // A folder that cannot be read shows the error instead of the counts.
    const std::string missing = SubfolderDescription(top, "Missing", false);
    // The error text replaces the caption and must not be empty.
    EXPECT_FALSE(missing.empty());
    EXPECT_EQ(missing.find("files and"), std::string::npos) << missing;
}

TEST(SubfolderCaptions, CountAndTrim) {
    // With up to 3 subfolders no count line is shown at all, even when all are ticked. Above that,
    // none, one and all each have their own wording.
    const std::vector<std::tuple<int, int, std::string>> counts = {
        {0, 3, ""},
        {3, 3, ""},
        {0, 12, "No subfolders selected."},
        {1, 12, "One subfolder selected."},
        {12, 12, "All 12 subfolders selected."},
        {5, 12, "5 selected (of 12)."},
    };
    for (const auto& [ticked, total, want] : counts)
        EXPECT_EQ(SubfolderSelectionCount(ticked, total), want) << ticked << " of " << total;

    // The dialog's names end with CR LF; a name's own spaces stay.
    EXPECT_EQ(TrimTrailingLineEnds("a\r\nb \r\n"), "a\r\nb ");
    EXPECT_EQ(TrimTrailingLineEnds(" a\r\n\r\n"), " a");
    EXPECT_EQ(TrimTrailingLineEnds("\r\n"), "");
}

} // namespace
} // namespace trovella
