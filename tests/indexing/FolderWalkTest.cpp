#include "indexing/FolderWalk.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace trovella {
namespace {

namespace fs = std::filesystem;
using test::ScriptedHost;
using test::TempDir;

const std::string kLf = "hello world\n";
const std::string kCrLf = "hello world\r\n";
const std::string kCr = "hello world\r";

// Runs one pass and records each file handed on as "relative path:line mode".
struct Walk {
    std::vector<std::string> files;
    std::vector<std::int64_t> sizes;
    WalkResult result;
    ScriptedHost host;
    RunControl control;

    Walk(const SelectionRules& rules, WalkPass pass,
         const std::function<bool(const std::string&)>& hook = {}) {
        const std::string top =
            rules.topFolder.back() == '/' ? rules.topFolder : rules.topFolder + "/";
        result = WalkFiles(
            rules, pass,
            [&](const std::string& path, const FileStamp& stamp, const TextFileType& type) {
                EXPECT_EQ(path.compare(0, top.size(), top), 0) << path;
                files.push_back(path.substr(top.size()) + ":" + std::to_string(type.lineMode));
                sizes.push_back(stamp.size);
                return hook ? hook(path) : true;
            },
            control, host);
    }
};

// A tree with files the counting pass takes and files it rejects, in several folders.
class WalkTree : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"a.txt", "docs/d.txt", "docs/a/e.txt", "docs/a/b/f.txt", "docs/backup/i.txt",
              "docsold/g.txt", "other/h.txt", "\xC3\xA9t\xC3\xA9.txt"})
            dir.Write(name, kLf);
        dir.Write("B.txt", kCrLf);
        dir.Write("_x.txt", kCr);
        dir.Write("notes.s", kLf);
        dir.Write("Makefile", kLf);
        dir.Write("small.txt", "tiny\n");
        dir.Write("binary.txt", "\x01\x02\x03\x04\x05\x06\x07\x0E\x0F\x10\x11\x12");
        dir.Write("zero.txt", "");
        rules.topFolder = dir.path().string() + "/";
        rules.minimumFileSize = 10;
        rules.includedSubfolders = {"docs"};
        rules.excludedFilepaths = {"backup"};
    }

    TempDir dir;
    SelectionRules rules;
};

using Files = std::vector<std::string>;

TEST_F(WalkTree, CountingPassTakesAcceptedFilesInByteOrder) {
    const Files top = {"B.txt:1", "Makefile:2", "_x.txt:3",
                       "a.txt:2", "notes.s:2",  "\xC3\xA9t\xC3\xA9.txt:2"};
    Walk walk(rules, WalkPass::Counting);
    Files want = top;
    want.push_back("docs/d.txt:2");
    EXPECT_EQ(walk.files, want);
    EXPECT_EQ(walk.sizes.front(), static_cast<std::int64_t>(kCrLf.size()));
    EXPECT_EQ(walk.result.error, "");
    EXPECT_FALSE(walk.result.stopped);

    rules.includeSubfoldersOfSubfolders = true; // docs/backup stays out: filepath string
    want.insert(want.end(), {"docs/a/e.txt:2", "docs/a/b/f.txt:2"});
    EXPECT_EQ(Walk(rules, WalkPass::Counting).files, want);

    rules.excludeFilesInTopFolder = true;
    rules.topFolder.pop_back(); // the comparison with the top folder still holds
    want.erase(want.begin(), want.begin() + static_cast<long>(top.size()));
    EXPECT_EQ(Walk(rules, WalkPass::Counting).files, want);

    rules.excludeFilesInTopFolder = false;
    rules.includedSubfolders.clear(); // no subfolder is entered at all
    EXPECT_EQ(Walk(rules, WalkPass::Counting).files, top);
}

TEST_F(WalkTree, IndexingPassHandsOnEveryFileOfTheWalkedFolders) {
    Walk walk(rules, WalkPass::Indexing);
    const Files want = {"B.txt:0",     "Makefile:0",   "_x.txt:0",
                        "a.txt:0",     "binary.txt:0", "notes.s:0",
                        "small.txt:0", "zero.txt:0",   "\xC3\xA9t\xC3\xA9.txt:0",
                        "docs/d.txt:0"};
    EXPECT_EQ(walk.files, want);
    EXPECT_EQ(walk.sizes[4], 12);
    EXPECT_EQ(walk.sizes[7], 0);
}

TEST(FolderWalk, LinksAndSpecialFilesAreNeitherFollowedNorRead) {
    const TempDir dir;
    dir.Write("real/x.txt", kLf);
    const fs::path top = dir.path();
    fs::create_directory_symlink("real", top / "linkdir");
    fs::create_directory_symlink("..", top / "real" / "up"); // a loop through folders
    fs::create_symlink("real/x.txt", top / "alias.txt");
    fs::create_symlink("nowhere.txt", top / "dangling.txt");
    fs::create_symlink("loop2.txt", top / "loop1.txt");
    fs::create_symlink("loop1.txt", top / "loop2.txt");
    ASSERT_EQ(::mkfifo((top / "pipe.txt").c_str(), 0600), 0);

    SelectionRules rules;
    rules.topFolder = top.string() + "/";
    rules.includedSubfolders = {"real", "linkdir"};
    rules.includeSubfoldersOfSubfolders = true;
    for (const WalkPass pass : {WalkPass::Counting, WalkPass::Indexing}) {
        Walk walk(rules, pass);
        // A link to a file is no more followed than one to a folder: it could lead out of
        // the top folder.
        const Files want =
            pass == WalkPass::Counting ? Files{"real/x.txt:2"} : Files{"real/x.txt:0"};
        EXPECT_EQ(walk.files, want);
        EXPECT_EQ(walk.sizes, (std::vector<std::int64_t>{12}));
        EXPECT_EQ(walk.result.error, "");
    }
}

// A tree whose subfolder "docs" the walk enters after the top folder's two files.
struct TwoLevels {
    TempDir dir;
    SelectionRules rules;
    TwoLevels() {
        for (const char* name : {"a.txt", "b.txt", "docs/d.txt", "docs/e.txt"})
            dir.Write(name, kLf);
        rules.topFolder = dir.path().string() + "/";
        rules.includedSubfolders = {"docs"};
    }
};

TEST(FolderWalk, SubfolderThatVanishedIsSkipped) {
    const TwoLevels tree;
    // The folder goes after it was listed as a subfolder of the top folder.
    Walk walk(tree.rules, WalkPass::Counting, [&](const std::string&) {
        fs::remove_all(tree.dir.path() / "docs");
        return true;
    });
    EXPECT_EQ(walk.files, (Files{"a.txt:2", "b.txt:2"}));
    EXPECT_EQ(walk.result.error, "");
    EXPECT_EQ(walk.result.skippedFolders, std::vector<std::string>{tree.rules.topFolder + "docs/"});
}

// An unreadable subfolder is skipped and named; the walk goes on after it.
TEST(FolderWalk, UnreadableSubfolderIsSkippedAndTheWalkGoesOn) {
    const TempDir dir;
    for (const char* name : {"a.txt", "docs/d.txt", "locked/l.txt", "more/m.txt"})
        dir.Write(name, kLf);
    SelectionRules rules;
    rules.topFolder = dir.path().string() + "/";
    rules.includedSubfolders = {"docs", "locked", "more"};
    const std::string locked = dir / "locked";
    auto check = [&]() -> int {
        if (::chmod(locked.c_str(), 0) != 0)
            return 10;
        Walk walk(rules, WalkPass::Counting);
        ::chmod(locked.c_str(), 0700);
        int failures = 0;
        failures += walk.files != Files{"a.txt:2", "docs/d.txt:2", "more/m.txt:2"};
        failures += walk.result.error != "";
        failures += walk.result.skippedFolders != std::vector<std::string>{locked + "/"};
        return failures;
    };
    EXPECT_EQ(test::InChildWithPermissions(dir.path(), check), 0);
}

// A file that cannot be read, or not even looked at, is skipped and named as an unreadable
// folder is; a file that is gone is passed over without a word.
TEST(FolderWalk, UnreadableFilesAreSkippedAndNamedGoneOnesPassedOver) {
    const TempDir dir;
    for (const char* name : {"a.txt", "gone.txt", "locked.txt", "tiny.txt", "z.txt"})
        dir.Write(name, name == std::string("tiny.txt") ? "x\n" : kLf);
    SelectionRules rules;
    rules.topFolder = dir.path().string() + "/";
    rules.minimumFileSize = 5; // tiny.txt would be left out even if it could be read
    const std::string locked = dir / "locked.txt", tiny = dir / "tiny.txt";
    auto check = [&]() -> int {
        if (::chmod(locked.c_str(), 0) != 0 || ::chmod(tiny.c_str(), 0) != 0)
            return 10;
        Walk walk(rules, WalkPass::Counting, [&](const std::string& path) {
            if (path == dir / "a.txt")
                fs::remove(dir / "gone.txt");
            return true;
        });
        int failures = 0;
        failures += walk.files != Files{"a.txt:2", "z.txt:2"};
        failures += walk.result.skippedFiles != std::vector<std::string>{locked};
        failures += !walk.result.skippedFolders.empty();
        return failures;
    };
    EXPECT_EQ(test::InChildWithPermissions(dir.path(), check), 0);

    // A path longer than the system takes: the folder that holds the file can be listed,
    // the file itself not even looked at.
    const TempDir deep;
    deep.Write("a.txt", kLf);
    const std::string far = test::WriteBeyondPathMax(deep.path(), "deep", kLf);
    SelectionRules deepRules;
    deepRules.topFolder = deep.path().string() + "/";
    deepRules.includedSubfolders = {"deep"};
    deepRules.includeSubfoldersOfSubfolders = true;
    const Walk walk(deepRules, WalkPass::Counting);
    EXPECT_EQ(walk.files, Files{"a.txt:2"});
    EXPECT_EQ(walk.result.skippedFiles, std::vector<std::string>{far});
    EXPECT_TRUE(walk.result.skippedFolders.empty());
    EXPECT_EQ(walk.result.error, "");
}

TEST(FolderWalk, NamesTheIndexCannotHoldAreSkippedAndCounted) {
    const TempDir dir;
    for (const char* name : {"say \"hi\".txt", "q\"/x.txt", "cr\r.txt", "lf\n.txt", "ok.txt"})
        dir.Write(name, kLf);
    dir.Write("bad\".exe", kLf); // left out for its extension, not for its name
    SelectionRules rules;
    rules.topFolder = dir.path().string() + "/";
    rules.includedSubfolders = {"q\""};

    Walk counting(rules, WalkPass::Counting);
    EXPECT_EQ(counting.files, Files{"ok.txt:2"});
    EXPECT_EQ(counting.result.skippedForName, 4);
    EXPECT_EQ(Walk(rules, WalkPass::Indexing).files.size(), 6u);
}

TEST(FolderWalk, StopsWhenAskedAfterAnyFile) {
    const TempDir dir;
    for (const char* name : {"1.txt", "2.txt", "3.txt", "4.exe", "5.exe", "6.exe", "sub/7.txt"})
        dir.Write(name, kLf);
    SelectionRules rules;
    rules.topFolder = dir.path().string() + "/";
    rules.includedSubfolders = {"sub"};

    // The handler ends the walk.
    Walk byHandler(rules, WalkPass::Counting,
                   [](const std::string& path) { return path.find("2.txt") == std::string::npos; });
    EXPECT_EQ(byHandler.files, (Files{"1.txt:2", "2.txt:2"}));
    EXPECT_TRUE(byHandler.result.stopped);

    // A stop pressed while the walk yields, after a rejected file: no file is handed
    // on after it, nor is the subfolder entered.
    struct Case {
        int stopAtYield;
        bool abort;
        std::size_t handed;
    };
    for (const Case& c : {Case{2, false, 2}, Case{5, true, 3}, Case{6, false, 3}}) {
        ScriptedHost host;
        RunControl control;
        host.onYield = [&] {
            if (host.yields == c.stopAtYield)
                (c.abort ? control.abort : control.stop) = true;
        };
        std::size_t handed = 0;
        const WalkResult result = WalkFiles(
            rules, WalkPass::Counting,
            [&](const std::string&, const FileStamp&, const TextFileType&) {
                ++handed;
                return true;
            },
            control, host);
        EXPECT_EQ(handed, c.handed) << c.stopAtYield;
        EXPECT_TRUE(result.stopped) << c.stopAtYield;
        EXPECT_EQ(host.yields, c.stopAtYield);
    }
}

} // namespace
} // namespace trovella
