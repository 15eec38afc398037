/*
 * Checks the folder statistics helpers against small trees built in a temporary folder. It covers
 * one folder's files counted and optionally sized, its real subfolders counted and listed in byte
 * order, and a recursive count that honours a file limit. Links to files or folders are never
 * counted. A missing folder yields the system's error text, with the counts set to zero and the
 * name list emptied.
 */
#include "indexing/FolderStatistics.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace trovella {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(FolderStatistics, FilesAndSubfoldersOfOneFolder) {
    const TempDir dir;
    dir.Write("b.txt", std::string(10, 'b'));
    dir.Write("A.txt", std::string(1, 'a'));
    dir.Write("readme", std::string(100, 'r')); // no extension: counted all the same
    dir.Write("Sub/x.txt", "x");
    dir.Write("other/y.txt", "y");
    fs::create_directory_symlink("Sub", dir.path() / "link");
    fs::create_symlink("b.txt", dir.path() / "c.txt"); // not followed, as by the walk

    std::int64_t count = -1;
    double total = 7;
    // The three regular files are b.txt, A.txt and readme. The link c.txt and the files inside Sub
    // and other are left out.
    EXPECT_EQ(CountMatchingFiles(dir.path().string(), true, false, count, total).message(), "");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(total, 7); // not asked for
    EXPECT_EQ(CountMatchingFiles(dir.path().string() + "/", false, true, count, total).message(),
              "");
    EXPECT_EQ(count, 3);
    // 111 is 10 + 1 + 100, the sizes of b.txt, A.txt and readme; the trailing "/" on the path
    // changes nothing.
    EXPECT_EQ(total, 111);
    EXPECT_EQ(CountMatchingFiles(dir.path().string(), true, true, count, total).message(), "");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(total, 1); // A.txt comes first in byte order

    EXPECT_EQ(CountSubfolders(dir.path().string(), count).message(), "");
    EXPECT_EQ(count, 2); // the link to a folder is not one
    std::vector<std::string> names;
    EXPECT_EQ(ListSubfolders(dir.path().string(), names).message(), "");
    EXPECT_EQ(names, (std::vector<std::string>{"Sub", "other"}));

    const std::string missing = dir / "missing";
    const std::string error = std::make_error_code(std::errc::no_such_file_or_directory).message();
    // On failure the status carries the errno text with kUnavailable, and both outputs are zeroed
    // rather than left at the earlier 1 and 1.
    const Status gone = CountMatchingFiles(missing, false, true, count, total);
    EXPECT_EQ(gone.message(), error);
    EXPECT_EQ(gone.code(), StatusCode::kUnavailable);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(CountSubfolders(missing, count).message(), error);
    EXPECT_EQ(ListSubfolders(missing, names).message(), error);
    EXPECT_TRUE(names.empty());
}

TEST(FolderStatistics, CountOfATreeWithLimit) {
    const TempDir dir;
    dir.Write("top.txt", "12345");
    for (int i = 0; i < 250; ++i)
        dir.Write("deep/" + std::to_string(i % 5) + "/f" + std::to_string(i) + ".txt", "abc");
    fs::create_directory_symlink(".", dir.path() / "deep" / "loop");

    std::int64_t count = 0;
    double total = 0;
    int error = 0;
    std::int32_t limit = 0;
    CountFilesInTree(true, dir.path().string(), count, limit, true, total, error);
    // 251 is top.txt plus the 250 deep files. The link deep/loop, which points back at the top, is
    // not followed, else files would be counted again.
    EXPECT_EQ(count, 251);
    EXPECT_EQ(total, 5 + 250 * 3);
    EXPECT_EQ(limit, 0);

    limit = 100;
    // The count stops at 100 and the limit comes back as -2. The total, 5 + 99 * 3, is the sizes
    // of those same 100 files: top.txt and 99 deep ones.
    CountFilesInTree(true, dir.path().string(), count, limit, true, total, error);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(limit, -2);
    EXPECT_EQ(total, 5 + 99 * 3);
    EXPECT_EQ(error, 0);

    // Without reset the numbers go on adding up; without sizes the total stays.
    limit = 0;
    // deep/0 holds the 50 files with i % 5 == 0; added to the 100 from the call before, that gives
    // 150.
    CountFilesInTree(false, dir / "deep/0", count, limit, false, total, error);
    EXPECT_EQ(count, 150);
    EXPECT_EQ(total, 5 + 99 * 3);

    // A missing tree reports ENOENT, and with reset on the count goes back to 0.
    CountFilesInTree(true, dir / "missing", count, limit, true, total, error);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(count, 0);
}

} // namespace
} // namespace trovella
