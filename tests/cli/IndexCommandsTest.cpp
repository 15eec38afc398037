// trvl index, trvl list-files and trvl settings write, called as the front end calls
// them: exit status, standard output and standard error.

#include "cli/CliHost.h"
#include "cli/Commands.h"
#include "cli/IndexOptions.h"
#include "cli/TerminalText.h"
#include "tests/cli/CommandCall.h"

#include "base/OrderedWork.h"
#include "base/ProgramTexts.h"
#include "indexing/IndexSettingsFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace trovella::cli {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempDir;

// Each test gets its own temporary folder holding an empty top folder for the files and an empty
// out folder for the index files, so a test can check that out stays empty after a refused
// command.
struct Tree {
    TempDir dir;
    std::string top = dir / "top";
    std::string out = dir / "out";
    // Both folders are made up front because some tests write no files at all and still need top
    // to exist for the subfolder checks and out to exist for fs::is_empty.
    Tree() {
        fs::create_directories(top);
        fs::create_directories(out);
    }
    // The relative path is put below top, and the tests rely on dir.Write making any intermediate
    // folder it needs, such as sub/ for "sub/c.txt".
    void Write(const std::string& relative, const std::string& bytes) const {
        dir.Write("top/" + relative, bytes);
    }
    // These are the arguments of a complete index run. The name proj gives proj_index.trvl,
    // proj_data.trvl and proj_companion.trvl in out, and --min-size 0 lets the tiny test files
    // count. There is no --yes, so a second run into the same out stops at the overwrite question.
    Args Options() const {
        return {"--name", "proj", "--title",    "T", "--top",  top,
                "--out",  out,    "--min-size", "0", "--quiet"};
    }
    // A settings file of this tree with the given minimum-size record and subfolders.
    std::string Usri(const std::string& name, const std::string& minimumSize,
                     const std::string& subfolders = "") const {
        // Records are quoted texts separated by CRLF, and folders get a trailing "/". The minimum
        // size goes in exactly as given, so callers pass "\"1000\"" for a valid record or
        // "\"12x\"" for a bad one. Counting from the header, that value is record 9, which is the
        // record the load error names. The path that dir.Write returns is what callers pass to
        // --settings.
        return dir.Write(name, "\"Trovella -- Settings for Index Module\"\r\n\"proj\"\r\n"
                               "\"T\"\r\n\"\"\r\n\"" +
                                   out + "/\"\r\n\"" + top + "/\"\r\n\"\"\r\n\"" + subfolders +
                                   "\"\r\n" + minimumSize + "\r\n0\r\n0\r\n1\r\n");
    }
};

TEST(IndexCommands, IndexThenOverwriteOnlyWithYes) {
    Tree t;
    t.Write("a.txt", "alpha\r\n");
    // This is where the run writes its index: the out folder plus the project name and
    // "_index.trvl".
    const std::string index = t.out + "/proj_index.trvl";

    Output o = Call(Index, t.Options());
    EXPECT_EQ(o.status, 0) << o.err;
    // The expected text includes trailing spaces and is compared exactly, so any change in spacing
    // fails here.
    EXPECT_EQ(o.out, "Data extraction completed.   Index file is proj_index.trvl.  \n"
                     "Keep proj_companion.trvl with the index file when you copy or move it: "
                     "without it, damage to the index cannot be detected.\n");
    EXPECT_EQ(o.err, "");
    ASSERT_TRUE(fs::exists(index));
    EXPECT_TRUE(fs::exists(t.out + "/proj_data.trvl"));
    // The first index is kept to prove that the refused run leaves it byte for byte and that the
    // --yes run replaces it.
    const std::string first = ReadAll(index);

    // The added file makes the rewritten index differ from first; without it, the EXPECT_NE below
    // could fail even though the file was rewritten.
    t.Write("b.txt", "beta\r\n");
    o = Call(Index, t.Options());
    // The status is 1, not the usage status 2, because the arguments are valid and the run only
    // declines because nothing answered yes.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "An index file " + index + " exists.  Overwrite this?\n");
    EXPECT_EQ(ReadAll(index), first);

    Args yes = t.Options();
    yes.push_back("--yes");
    o = Call(Index, yes);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(ReadAll(index), first);
}

// More threads than the machine runs at once only wait for each other: the run takes
// what it can use, says so, and writes the same files.
TEST(IndexCommands, JobsBeyondTheMachineAreNotTaken) {
    Tree t;
    t.Write("a.txt", "alpha beta\r\n");
    Args one = t.Options();
    one.insert(one.end(), {"--jobs", "1"});
    // This one-thread run is the baseline whose index the later run must reproduce.
    ASSERT_EQ(Call(Index, one).status, 0);
    const std::string index = ReadAll(t.out + "/proj_index.trvl");

    Args many = t.Options();
    // 999 is meant to exceed any machine, and --yes lets the run overwrite the baseline.
    many.insert(many.end(), {"--jobs", "999", "--yes"});
    const Output o = Call(Index, many);
    EXPECT_EQ(o.status, 0) << o.err;
    // The notice names the limit twice; on a machine with 8 usable threads it reads "more than the
    // 8 threads ...; the run takes 8".
    const std::string usable = std::to_string(UsableThreads());
    const std::string notice = "trvl: --jobs 999 is more than the " + usable +
                               " threads this machine runs at once; the run takes " + usable + "\n";
    // Only the start of standard error is compared, so further lines may follow the notice.
    EXPECT_EQ(o.err.substr(0, notice.size()), notice);
    // The run with many threads must write the same bytes as the one-thread run.
    EXPECT_EQ(ReadAll(t.out + "/proj_index.trvl"), index);

    Args fitting = t.Options();
    fitting.insert(fitting.end(), {"--jobs", usable, "--yes"});
    // Exactly the usable count is the boundary that must give no notice, and one more is the
    // smallest count that gives it; with 8 usable threads, 9 is the first to be refused.
    EXPECT_EQ(Call(Index, fitting).err.find("--jobs"), std::string::npos);
    const std::string justOver = std::to_string(UsableThreads() + 1);
    Args beyond = t.Options();
    beyond.insert(beyond.end(), {"--jobs", justOver, "--yes"});
    EXPECT_EQ(Call(Index, beyond).err.find("trvl: --jobs " + justOver + " is more than the "), 0u);
}

// A file changed through a shared memory map can keep its times: --reread reads every
// file again. It belongs to a run: list-files and settings files take no such option.
TEST(IndexCommands, RereadReadsEveryFileAgain) {
    Tree t;
    t.Write("a.txt", "alpha beta\r\n");
    // The mapping stays open across the first run so that Replace can later change the file's
    // bytes through memory.
    test::SharedMapping changed(t.top + "/a.txt", "alpha");
    // A file changed less than two seconds before a run is read again next time anyway.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    ASSERT_EQ(Call(Index, t.Options()).status, 0);
    // If Replace reports false, the file's times changed with its content, so a plain re-run would
    // already see the change and the test has nothing to show.
    if (!changed.Replace("omega"))
        GTEST_SKIP() << "the file system gave the file new times: a re-run sees the change";
    const std::string index = t.out + "/proj_index.trvl";
    // The search is for omega, which reaches the index only once the changed file is read again;
    // a.txt in the output means it was.
    auto found = [&] { return Call(Search, {index, "--top", t.top, "omega"}).out; };

    Args again = t.Options();
    again.push_back("--yes");
    // A plain rerun judges the file by its unchanged times and keeps the old text, so omega is not
    // yet found.
    ASSERT_EQ(Call(Index, again).status, 0);
    EXPECT_EQ(found().find("a.txt"), std::string::npos);
    // --reread is added after --yes, so this run both overwrites and reads every file again.
    again.push_back("--reread");
    const Output o = Call(Index, again);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(found().find("a.txt"), std::string::npos);

    Args listing = t.Options();
    listing.push_back("--reread");
    // Status 2 is the usage status, as in BadUsageExitsWithTwo: list-files and settings write
    // refuse --reread as an option.
    EXPECT_EQ(Call(ListFiles, listing).status, 2);
    EXPECT_EQ(Call(Settings, {"write", t.dir / "s.usri", "--reread"}).status, 2);
}

// trvl verify exits with 0 only when the companion its index run wrote proves the index
// whole; without it (the index and data files copied alone) it says so on standard error.
TEST(IndexCommands, VerifyExitsWithOneWhenTheIndexCannotBeProvenWhole) {
    Tree t;
    t.Write("a.txt", "alpha\r\n");
    ASSERT_EQ(Call(Index, t.Options()).status, 0);
    const std::string index = t.out + "/proj_index.trvl";
    Output o = Call(Verify, {index});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // Removing the companion leaves the index and data files as they would be if copied alone.
    ASSERT_TRUE(fs::remove(t.out + "/proj_companion.trvl"));
    o = Call(Verify, {index});
    // The status is 1, not 2: the command was given correctly, and only the proof is missing.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.rfind("trvl: The index file cannot be proven whole: there is no companion "
                          "file beside it.",
                          0),
              0u)
        << o.err;
    // The data-file check still runs and is reported on standard output without the companion.
    EXPECT_NE(o.out.find("The data file matches the index file."), std::string::npos) << o.out;
}

TEST(IndexCommands, BadUsageExitsWithTwo) {
    Tree t;
    // Each case holds a command, its arguments and the expected start of standard error. Because
    // comparison is by prefix, entries can stop before a usage line or a detail such as the reason
    // a settings file failed to load. The two Usri cases show that a bad size record or a
    // subfolder leading out of top is refused when read from a settings file, just as when given
    // as an option.
    const struct {
        int (*command)(const Args&);
        Args args;
        std::string error;
    } cases[] = {
        {Index, {"--bogus"}, "trvl: unknown option '--bogus'\n"},
        {Index, {"--name"}, "trvl: --name needs a value\n"},
        {Index, {"stray"}, "trvl: unexpected argument 'stray'\n"},
        {Index,
         {"--special-letters", "maybe"},
         "trvl: --special-letters takes exclude or include, not 'maybe'\n"},
        {ListFiles, {"--top"}, "trvl: --top needs a value\n"},
        {Settings, {}, "trvl: settings needs write\nusage: trvl settings write FILE.usri"},
        {Settings, {"read"}, "trvl: settings takes write, not 'read'\n"},
        {Settings,
         {"write", "a.usri", "b.usri"},
         "trvl: settings write takes one file name, not also 'b.usri'\n"},
        // The other commands name what is wrong the same way.
        {Verify, {}, "trvl: no index file given\nusage: trvl verify INDEX\n"},
        {Verify, {"x_index.trvl", "--deep"}, "trvl: unknown option '--deep'\n"},
        {Verify,
         {"a_index.trvl", "b_index.trvl"},
         "trvl: one index file only, not 'b_index.trvl'\n"},
        {Squeeze, {"src"}, "trvl: no destination file given\nusage: trvl squeeze SRC DST"},
        {Squeeze, {"a", "b", "c"}, "trvl: one source and one destination only, not 'c'\n"},
        {Unsqueeze, {"a", "b", "--replace"}, "trvl: unknown option '--replace'\n"},
        {Settings, {"write"}, "trvl: settings write needs one file name\n"},
        {Settings, {"write", t.dir / "a.usri", "--bogus"}, "trvl: unknown option '--bogus'\n"},
        {Index, {"--settings", t.dir / "missing.usri"}, "trvl: Load config: "},
        // A minimum size is a whole number of bytes within 32 bits; the run would take
        // the leading number of anything else.
        {Index,
         {"--min-size", "abc"},
         "trvl: --min-size takes a whole number of bytes from 0 to 2147483647, not 'abc'\n"},
        {ListFiles, {"--min-size", "-5"}, "trvl: --min-size takes a whole number of bytes"},
        {Index, {"--min-size", "1e9"}, "trvl: --min-size takes a whole number of bytes"},
        {Index, {"--min-size", "12x"}, "trvl: --min-size takes a whole number of bytes"},
        {Index, {"--min-size", ""}, "trvl: --min-size takes a whole number of bytes"},
        {Index, {"--min-size", "2147483648"}, "trvl: --min-size takes a whole number of bytes"},
        {Settings,
         {"write", t.dir / "a.usri", "--min-size", "1.5"},
         "trvl: --min-size takes a whole number of bytes"},
        {Index,
         {"--settings", t.Usri("size.usri", "\"12x\""), "--quiet"},
         "trvl: Load config: Error when attempting to load settings: Invalid minimum file size "
         "in record 9"},
        // A subfolder lies below the top folder.
        {Index,
         {"--top", t.top, "--subfolder", "../out"},
         "trvl: the subfolder '../out' leads out of the top folder\n"},
        {ListFiles,
         {"--top", t.top, "--subfolder", "a/../../out"},
         "trvl: the subfolder 'a/../../out' leads out of the top folder\n"},
        {ListFiles, {"--top", t.top, "--subfolder", "a\\.."}, "trvl: the subfolder 'a\\..' leads"},
        {ListFiles,
         {"--top", t.top, "--subfolder", t.out},
         "trvl: the subfolder '" + t.out +
             "' is an absolute path; give it relative to the top folder\n"},
        {Settings,
         {"write", t.dir / "a.usri", "--subfolder", "/etc"},
         "trvl: the subfolder '/etc' is an absolute path"},
        {Index,
         {"--settings", t.Usri("up.usri", "\"1000\"", "../out")},
         "trvl: the subfolder '../out' leads"},
    };
    // Every case must exit with 2 and write nothing to standard output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const Output o = Call(c.command, c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err.rfind(c.error, 0), 0u) << o.err;
    }
    // The settings-file cases name out as the output folder, so an empty out shows that those runs
    // stopped before writing anything.
    EXPECT_TRUE(fs::is_empty(t.out));
    // a.usri is named in several settings write cases; a refused write must not create it.
    EXPECT_FALSE(fs::exists(t.dir / "a.usri"));
}

TEST(IndexCommands, SubfoldersThatAreLinksAreReportedAsSkipped) {
    Tree t;
    t.Write("real/c.txt", "gamma\r\n");
    t.dir.Write("elsewhere/x/d.txt", "delta\r\n");
    // One link points inside top and the other, "outside", points to a folder beyond the tree.
    fs::create_directory_symlink(t.top + "/real", t.top + "/link");
    fs::create_directory_symlink(t.dir / "elsewhere", t.top + "/outside");
    // Four subfolders: real is an ordinary folder, link is itself a link, outside/x lies below a
    // link, and missing does not exist; the expected standard error names only the two links.
    const Args subfolders = {"--subfolder", "real",      "--subfolder", "link",
                             "--subfolder", "outside/x", "--subfolder", "missing"};
    const std::string skipped =
        "trvl: the subfolder link is skipped: it is a symbolic link or lies below one, and the "
        "walk does not follow links\n"
        "trvl: the subfolder outside/x is skipped: it is a symbolic link or lies below one, and "
        "the walk does not follow links\n";

    Args listFiles = {"--top", t.top, "--min-size", "0"};
    listFiles.insert(listFiles.end(), subfolders.begin(), subfolders.end());
    Output o = Call(ListFiles, listFiles);
    EXPECT_EQ(o.status, 0);
    // List-files adds a count of passed-over links that the index run does not print, because the
    // index run's standard error must equal skipped exactly.
    EXPECT_EQ(o.err, skipped + "trvl: 2 symbolic links were passed over: links are not followed\n");
    // Only real/c.txt is listed; d.txt behind the outside link is never reached.
    EXPECT_EQ(o.out.rfind("1. real/c.txt\n\nreal/c.txt\n\n", 0), 0u) << o.out;

    Args index = t.Options();
    index.insert(index.end(), subfolders.begin(), subfolders.end());
    o = Call(Index, index);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, skipped);
}

TEST(IndexCommands, SettingsFileThenOptionsOverride) {
    Tree t;
    t.Write("a.txt", "alpha\r\n");
    const std::string usri = t.dir / "project.usri";
    Args write = {"write", usri};
    // All of the index run's arguments except --quiet go into the settings file.
    for (const std::string& a : t.Options())
        if (a != "--quiet")
            write.push_back(a);
    Output o = Call(Settings, write);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out + o.err, "");

    // The file is loaded over default settings. Folders come back with a trailing "/", and the
    // minimum size is kept as the text "0".
    const IndexSettingsLoad load = LoadIndexSettingsFile(usri, IndexSettings{});
    ASSERT_EQ(load.outcome, SettingsLoadOutcome::Ok) << load.message;
    EXPECT_EQ(load.settings.projectName, "proj");
    EXPECT_EQ(load.settings.title, "T");
    EXPECT_EQ(load.settings.topFolder, t.top + "/");
    EXPECT_EQ(load.settings.outputFolder, t.out + "/");
    EXPECT_EQ(load.settings.minimumFilesize, "0");

    // Options given after --settings override the file: only the name changes here, and the output
    // folder still comes from the file.
    o = Call(Index, {"--settings", usri, "--name", "other", "--quiet"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "Data extraction completed.   Index file is other_index.trvl.  \n"
                     "Keep other_companion.trvl with the index file when you copy or move it: "
                     "without it, damage to the index cannot be detected.\n");
    EXPECT_TRUE(fs::exists(t.out + "/other_index.trvl"));
    // The absence of proj_index.trvl shows that the name from the file was replaced, not used
    // alongside the new one.
    EXPECT_FALSE(fs::exists(t.out + "/proj_index.trvl"));
}

// A subfolder or a file that cannot be read is left out and named; a listing without it is
// not the tree's list (status 1), an index run without it still completes.
TEST(IndexCommands, UnreadableSubfolderOrFileIsNamedAndListFilesFails) {
    // The first case locks a subfolder named with --subfolder, the second a file in top itself;
    // each carries its expected message, JSON members and index-run summary.
    const struct {
        std::string locked;
        Args where;
        std::string named, json, result;
    } cases[] = {
        {"locked",
         {"--subfolder", "locked"},
         "trvl: the folder locked/ could not be read and was left out\n",
         R"("skipped_folders":[{"path":"locked/"}],"skipped_files":[])",
         "One folder could not be read and was left out: locked/."},
        {"locked.txt",
         {},
         "trvl: the file locked.txt could not be read and was left out\n",
         R"("skipped_folders":[],"skipped_files":[{"path":"locked.txt"}])",
         "One file could not be read and was left out: locked.txt."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locked);
        Tree t;
        t.Write("a.txt", "alpha\r\n");
        t.Write(c.locked == "locked" ? "locked/b.txt" : "locked.txt", "beta\r\n");
        const std::string locked = t.top + "/" + c.locked;
        // Each command runs in a child process while the locked path has mode 0. Standard output
        // and error are redirected to files with freopen, because in-process capture cannot follow
        // a child, and the parent reads them back afterwards.
        auto run = [&](int (*command)(const Args&), Args args) {
            args.insert(args.end(), c.where.begin(), c.where.end());
            const std::string out = t.dir / "stdout", err = t.dir / "stderr";
            const int status = test::InChildWithPermissions(t.dir.path(), [&] {
                ::chmod(locked.c_str(), 0);
                if (!std::freopen(out.c_str(), "w", stdout) ||
                    !std::freopen(err.c_str(), "w", stderr))
                    return 92;
                const int result = command(args);
                // All streams are flushed before the child returns so that the files hold
                // everything the command wrote.
                std::fflush(nullptr);
                return result;
            });
            ::chmod(locked.c_str(), 0700);
            return Output{status, ReadAll(out), ReadAll(err)};
        };
        // Status 1 means the listing is not the tree's full list, even though a.txt is still
        // listed.
        Output o = run(ListFiles, {"--top", t.top, "--min-size", "0"});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, c.named);
        EXPECT_EQ(o.out.rfind("1. a.txt\n\na.txt\n", 0), 0u) << o.out;
        o = run(ListFiles, {"--top", t.top, "--min-size", "0", "--json"});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, c.named);
        EXPECT_NE(o.out.find(c.json), std::string::npos) << o.out;
        // The index run completes with status 0, names the locked path on standard error, and
        // reports it in the summary on standard output.
        o = run(Index, t.Options());
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err, c.named);
        EXPECT_NE(o.out.find(c.result), std::string::npos) << o.out;
    }
}

TEST(IndexCommands, ListFiles) {
    Tree t;
    t.Write("B.txt", "beta\r\n");
    t.Write("a.txt", "alpha\r\n");
    t.Write("sub/c.txt", "gamma\r\n");
    // sub/skip.bin does not appear in the expected listing.
    t.Write("sub/skip.bin", "binary\r\n");
    // No name, title or output folder: a listing needs none.
    Output o = Call(ListFiles, {"--top", t.top, "--subfolder", "sub", "--min-size", "0"});
    ASSERT_EQ(o.status, 0) << o.err;
    // The program texts are loaded from trvl.dat so that GetText gives the closing line; an empty
    // message means the load succeeded.
    ASSERT_EQ(LoadProgramTexts("trvl.dat").message(), "");
    // The files are listed twice: numbered in byte order, where B.txt (0x42) precedes a.txt
    // (0x61), then unnumbered with a.txt before B.txt.
    EXPECT_EQ(o.out, "1. B.txt\n2. a.txt\n3. sub/c.txt\n\na.txt\nB.txt\nsub/c.txt\n\n" +
                         ShownText(GetText(TextId::ThatsAll), TextEncoding::Windows1252, false) +
                         "\n");
    EXPECT_EQ(o.err, "");
    // A listing writes nothing to the output folder.
    EXPECT_TRUE(fs::is_empty(t.out));

    // Sub is not named here, so excluding both top files leaves nothing: status 1, empty standard
    // output, and the program text followed by ".".
    o = Call(ListFiles, {"--top", t.top, "--min-size", "0", "--exclude-file", "a.txt",
                         "--exclude-file", "B.txt"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, ShownText(GetText(TextId::NoFileFoundApartFromExcluded),
                               TextEncoding::Windows1252, false) +
                         ".\n");
}

// "Index this folder": every subfolder with all of theirs, named after the top folder and
// written to the current folder when nothing else is said.
TEST(IndexCommands, AllSubfoldersWithTheDefaults) {
    Tree t;
    // The top folder's name holds a comma, a colon and spaces, which the default project name must
    // turn into something usable in file names.
    const std::string top = t.dir / "My notes, 2026: the long one";
    t.dir.Write("My notes, 2026: the long one/a.txt", "alpha\r\n");
    t.dir.Write("My notes, 2026: the long one/sub/deep/b.txt", "beta\r\n");
    t.dir.Write("My notes, 2026: the long one/.hidden/c.txt", "gamma\r\n");
    fs::create_directories(t.dir / "elsewhere");
    t.dir.Write("elsewhere/d.txt", "delta\r\n");
    // The link in top leads to elsewhere, whose d.txt must not be indexed or listed.
    fs::create_directory_symlink(t.dir / "elsewhere", top + "/link");

    const fs::path before = fs::current_path();
    // With no --out, the index goes to the current folder, so the test moves into out. The folder
    // is restored before the ASSERT so that a failure cannot leave later tests in the wrong
    // folder.
    fs::current_path(t.out);
    const Output o = Call(Index, {"--top", top, "--all-subfolders", "--min-size", "0", "--quiet"});
    fs::current_path(before);
    ASSERT_EQ(o.status, 0) << o.err;
    // The default name swaps ", " and ":" for "_" and is cut to 17 characters: "My notes" (8) +
    // "_" + " " + "2026" + "_" + " " + "t" = 17.
    const std::string name = "My notes_ 2026_ t";
    EXPECT_EQ(o.out.rfind("Data extraction completed.", 0), 0u) << o.out;
    ASSERT_TRUE(fs::exists(t.out + "/" + name + "_index.trvl"));

    // The same subfolders in a settings file, and list-files takes the same files.
    const std::string usri = t.dir / "all.usri";
    ASSERT_EQ(Call(Settings, {"write", usri, "--top", top, "--all-subfolders"}).status, 0);
    const IndexSettingsLoad saved = LoadIndexSettingsFile(usri, IndexSettings{});
    ASSERT_EQ(saved.outcome, SettingsLoadOutcome::Ok);
    // Both direct subfolders are listed, the hidden one included, separated by CRLF, while the
    // link is left out; deeper folders such as sub/deep come from includeSubfoldersOfSubfolders
    // being 1.
    EXPECT_EQ(saved.settings.includedFolders, ".hidden\r\nsub");
    EXPECT_EQ(saved.settings.includeSubfoldersOfSubfolders, 1);
    const Output listed =
        Call(ListFiles, {"--top", top, "--all-subfolders", "--min-size", "0", "--json"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // The count of 3 is a.txt, sub/deep/b.txt and .hidden/c.txt; d.txt behind the link is not
    // counted.
    EXPECT_NE(listed.out.find("\"count\":3,"), std::string::npos) << listed.out;

    const struct {
        Args args;
        std::string error;
    } errors[] = {
        {{"--top", top, "--all-subfolders", "--subfolder", "sub"},
         "trvl: --all-subfolders takes every subfolder: give it without --subfolder\n"},
        {{"--all-subfolders"}, "trvl: --all-subfolders needs the top folder (--top)\n"},
        {{"--top", top, "--json"},
         "trvl: --json is an option of list-files, search and list, not of index\n"},
    };
    for (const auto& c : errors) {
        const Output e = Call(Index, c.args);
        EXPECT_EQ(e.status, 2);
        EXPECT_EQ(e.err.rfind(c.error, 0), 0u) << e.err;
    }
    // A top folder that is gone is the run's to report, as without the option.
    const Output gone = Call(Index, {"--top", t.dir / "gone", "--all-subfolders", "--quiet"});
    EXPECT_EQ(gone.status, 1);
    // This message has no "trvl:" prefix, unlike the usage errors above.
    EXPECT_EQ(gone.err, "The top folder does not exist.\n");
}

TEST(IndexCommands, DefaultProjectNames) {
    // The last part of the path is used, with a trailing "/" ignored. Each of the listed
    // punctuation marks becomes "_", outer spaces are trimmed, and the result is cut to 17
    // characters with any trailing space dropped; "sixteen letters  " becomes "sixteen letters".
    // The accented case holds 17 characters but more bytes, so the limit counts characters. An
    // empty result falls back to "index".
    const std::pair<std::string, std::string> cases[] = {
        {"/home/me/docs/", "docs"},
        {"/home/me/docs", "docs"},
        {"/home/me/a:b\\c,d<e>f'g&h\"/", "a_b_c_d_e_f_g_h_"},
        {"/home/me/  spaced  /", "spaced"},
        {"/home/me/seventeen letters!!/", "seventeen letters"},
        {"/home/me/sixteen letters  and more/", "sixteen letters"}, // no space at the end
        {"/home/me/\xC3\xA9t\xC3\xA9 \xC3\xA0 la plage du nord/",
         "\xC3\xA9t\xC3\xA9 \xC3\xA0 la plage du"},
        {"/", "index"},
        {"/home/me/   /", "index"},
    };
    for (const auto& [top, name] : cases)
        EXPECT_EQ(DefaultProjectName(top), name) << top;
}

} // namespace
} // namespace trovella::cli
