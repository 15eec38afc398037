/*
 * Exercises the file system queries inside a fresh temporary folder for each test. Environment
 * variables are set or cleared through ScopedEnv objects declared inside inner blocks. The tests
 * cover how regular files are told from folders, forced deletion of files and links, and how the
 * user data folder is chosen from XDG_DATA_HOME or HOME. They also cover the drive type, serial
 * and free space of a path whose folders may not exist yet.
 */
#include "base/FileSystemQueries.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace trovella {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempDir;

TEST(DiskProc, FileAndFolderExistence) {
    TempDir dir;
    const std::string file = dir.Write("sub/a.txt", "x");
    const std::string folder = dir / "sub";
    // FileExists is expected to hold only for a regular file: a folder, a missing path and the
    // empty path all give false.
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(folder));
    EXPECT_FALSE(FileExists(dir / "sub/none"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(FolderExists(folder));
    EXPECT_FALSE(FolderExists(file));
    EXPECT_FALSE(FolderExists(""));
}

TEST(DiskProc, DeleteFileForce) {
    TempDir dir;
    // Nothing to delete counts as done.
    EXPECT_TRUE(DeleteFileForce(dir / "missing.txt", true, true, true));
    // The empty path also counts as nothing to delete and gives true.
    EXPECT_TRUE(DeleteFileForce("", true, true, true));

    const std::string readOnly = dir.Write("ro.txt", "x");
    // Removing write permission must not stop the deletion when all three flags are true.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_TRUE(DeleteFileForce(readOnly, true, true, true));
    EXPECT_FALSE(fs::exists(readOnly));

    const std::string plain = dir.Write("plain.txt", "x");
    // With all three flags false, a writable file is still deleted.
    EXPECT_TRUE(DeleteFileForce(plain, false, false, false));
    EXPECT_FALSE(fs::exists(plain));

    // A folder is not a file: it stays, and the caller hears that the path is not free.
    fs::create_directory(dir / "folder");
    EXPECT_FALSE(DeleteFileForce(dir / "folder", true, true, true));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));

    // A link goes, what it points to stays; a dangling link goes too.
    const std::string target = dir.Write("target.txt", "x");
    fs::create_symlink(target, dir / "link");
    fs::create_symlink(dir / "gone", dir / "dangling");
    EXPECT_TRUE(DeleteFileForce(dir / "link", true, true, true));
    EXPECT_TRUE(DeleteFileForce(dir / "dangling", true, true, true));
    // symlink_status is used because fs::exists follows links and would call a dangling link
    // absent even if it were still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "link")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "dangling")));
    EXPECT_TRUE(fs::exists(target));
}

TEST(DiskProc, DataFolderFromTheEnvironment) {
    TempDir dir;
    {
        // The trailing slash of XDG_DATA_HOME is expected to be dropped from the result.
        ScopedEnv xdg("XDG_DATA_HOME", dir / "data/");
        ScopedEnv home("HOME", dir / "home");
        EXPECT_EQ(GetSpecialFolderPath(SpecialFolder::UserData), dir / "data");
    }
    {
        // A relative XDG_DATA_HOME is not to be used: the home folder's default is.
        ScopedEnv xdg("XDG_DATA_HOME", std::string("relative/data"));
        ScopedEnv home("HOME", dir / "home");
        EXPECT_EQ(GetSpecialFolderPath(SpecialFolder::UserData), dir / "home/.local/share");
        // FirstFixedDrive is expected to give HOME here.
        EXPECT_EQ(FirstFixedDrive(), dir / "home");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
        ScopedEnv home("HOME", std::nullopt);
        // With neither variable set, no data folder can be derived and the result is the empty
        // string.
        EXPECT_EQ(GetSpecialFolderPath(SpecialFolder::UserData), "");
    }
}

TEST(DiskProc, GetDataFilePathCreatesTheFolder) {
    TempDir dir;
    ScopedEnv xdg("XDG_DATA_HOME", dir / "deep/data");
    // The result is the data folder, then the second argument as a subfolder, then the file name.
    // The subfolder is created but the file is not.
    const std::string path = GetDataFilePath("default.usri", "Quillon Systems");
    EXPECT_EQ(path, dir / "deep/data/Quillon Systems/default.usri");
    EXPECT_TRUE(fs::is_directory(dir / "deep/data/Quillon Systems"));
    EXPECT_FALSE(fs::exists(path));
    // Asking again finds the folder there.
    EXPECT_EQ(GetDataFilePath("default.usri", "Quillon Systems"), path);
}

TEST(DiskProc, GetDataFilePathWhenTheFolderCannotBeMade) {
    TempDir dir;
    const std::string blocker = dir.Write("file", "x");
    // XDG_DATA_HOME names a regular file, so the subfolder cannot be made beneath it.
    ScopedEnv xdg("XDG_DATA_HOME", blocker);
    // The path comes back all the same; opening it fails and names it.
    EXPECT_EQ(GetDataFilePath("a.usrs", "Trovella"), blocker + "/Trovella/a.usrs");
    // The blocking file must not be replaced by a folder.
    EXPECT_TRUE(fs::is_regular_file(blocker));
}

TEST(DiskProc, DriveInfo) {
    TempDir dir;
    const std::string file = dir.Write("a.txt", "x");
    int type = 99;
    std::uint64_t serial = 99;
    // Returns 0 on success, and type is expected to lie between kDriveFixed and kDriveCdRom.
    ASSERT_EQ(GetDriveInfo(file, type, serial), 0);
    EXPECT_GE(type, kDriveFixed);
    EXPECT_LE(type, kDriveCdRom);
    EXPECT_NE(serial, 0u);

    // A path not made yet belongs to the file system of its nearest folder.
    int typeNew = 99;
    std::uint64_t serialNew = 99;
    // The missing folders are walked up to the temporary folder, so type and serial must match
    // those of the file above.
    ASSERT_EQ(GetDriveInfo(dir / "not/yet/there.txt", typeNew, serialNew), 0);
    EXPECT_EQ(typeNew, type);
    EXPECT_EQ(serialNew, serial);

    // A failure returns the error number and resets both outputs to -1 and 0; GetFreeSpace below
    // leaves its outputs alone instead.
    EXPECT_EQ(GetDriveInfo("", type, serial), ENOENT);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(serial, 0u);
}

TEST(DiskProc, FreeSpace) {
    TempDir dir;
    double freeBytes = -1, totalBytes = -1;
    // As with GetDriveInfo, a path that does not exist yet is measured on the file system of its
    // nearest existing folder.
    ASSERT_EQ(GetFreeSpace(dir / "to/be/made.dat", freeBytes, totalBytes), 0);
    EXPECT_GT(totalBytes, 0);
    EXPECT_GE(freeBytes, 0);
    EXPECT_LE(freeBytes, totalBytes);

    // Seeded values show that a failed call writes neither output.
    double keptFree = 1, keptTotal = 2;
    EXPECT_EQ(GetFreeSpace("", keptFree, keptTotal), -1);
    EXPECT_EQ(keptFree, 1);
    EXPECT_EQ(keptTotal, 2);
}

} // namespace
} // namespace trovella
