/*
 * Checks that loading a search index reads a squeezed index text into its file list, lexicon and
 * title, and leaves a data file of occurrence rows ending in a stamp of the text's length. That
 * data file sits beside the index, or in a cache folder when the index folder is read-only. Each
 * test builds its index in a fresh SearchIndexFolder and calls LoadIndex with a ScriptedHost,
 * which records every message, label change and yield, so the test can read back what the user was
 * shown. Other tests cover the index file name rules, reuse or rebuild of the data file, and
 * locking between loads in separate processes. The rest cover refusals with their messages, unsafe
 * file paths, and the disk space check with its overflow-checked size.
 */
#include "search/IndexLoading.h"

#include "base/NumberFormat.h"
#include "base/OutputLock.h"
#include "indexing/DataFile.h"
#include "indexing/IndexTextReader.h"
#include "tests/indexing/IndexFixture.h"
#include "tests/search/SearchIndexFixture.h"
#include "tests/support/IndexOfParts.h"

#include <squeeze/squeeze.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trovella {
namespace {

namespace fs = std::filesystem;
using test::Lines;
using test::ReadAll;
using test::ScriptedHost;
using test::SearchIndexFolder;
using test::Stamp;

// The host keeps every label change in order, so this returns the last text set on the control,
// which is what stays on screen; a control never set gives an empty string.
std::string Label(const ScriptedHost& host, Field control) {
    std::string last;
    for (const auto& [name, text] : host.labels)
        if (name == control)
            last = text;
    return last;
}

// Each int is narrowed to one char, so Bytes({0, 7}) is two bytes and 255 gives the byte 0xFF; the
// tests use it to spell the expected rows of a data file.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

// Only the last path component decides, and case matters. The name must hold '_index.trvl', and
// text may follow it. The data file keeps the part before the first '_index.trvl', adds
// '_data.trvl' and stays in the same folder: "a_index.trvl_index.trvl" gives "a_data.trvl".
TEST(IndexFileNames, ContainmentInTheFileNameOnly) {
    struct Case {
        std::string path;
        bool accepted;
        std::string dataFile;
    };
    const std::vector<Case> cases = {
        {"/o/proj_index.trvl", true, "/o/proj_data.trvl"},
        {"/o/x_index.trvl.bak", true, "/o/x_data.trvl"},
        {"/o/x_INDEX.trvl", false, ""},
        {"/o/a_index.trvl_index.trvl", true, "/o/a_data.trvl"},
        // A folder named like an index must not send the data file out of the folder.
        {"/o/old_index.trvl/p_index.trvl", true, "/o/old_index.trvl/p_data.trvl"},
        {"/o/old_index.trvl/notes.trvl", false, ""},
        {"", false, ""},
    };
    // The three functions must agree on every case; only CheckIndexFileName speaks, and on a
    // rejected name it shows exactly one exclamation message.
    for (const Case& c : cases) {
        EXPECT_EQ(IsIndexFileName(c.path), c.accepted) << c.path;
        EXPECT_EQ(DataFilePathFor(c.path), c.dataFile) << c.path;
        ScriptedHost host;
        EXPECT_EQ(CheckIndexFileName(c.path, host), c.accepted);
        if (!c.accepted) {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text, "Index file names must end in '_index.trvl'.");
            EXPECT_EQ(host.messages[0].title, "Invalid input");
            EXPECT_EQ(host.messages[0].icon, MsgIcon::Exclamation);
        }
    }
    // The fixture redirects the per-user folders, so the text copy path lies in a folder under
    // folder.dir/xdg.
    SearchIndexFolder folder;
    // Unique per call: two searches of indexes of one name never share a copy.
    const std::string copy = TextCopyPathFor("/o/proj_index.trvl");
    EXPECT_EQ(fs::path(copy).parent_path(), folder.dir / "xdg/Quillon Systems");
    EXPECT_NE(TextCopyPathFor("/o/proj_index.trvl"), copy);
}

// The data file is built under a temporary name and renamed: a link at its place is
// replaced, never written through. Beside an index in a read-only folder (a CD, a shared
// folder) it is built in the user's cache folder instead, and found there next time.
TEST(IndexLoading, DataFileNeverThroughALinkAndInTheCacheBesideAReadOnlyIndex) {
    SearchIndexFolder folder;
    // One file with two words and title T, so the built data file is two one-byte rows followed by
    // the stamp.
    const test::BuiltIndex built = test::BuildIndex({{"a.txt", {"alpha", "beta"}}}, "T");
    IndexLoadRequest request;
    request.indexFile = folder.WriteIndex("proj_index.trvl", built.text);
    const std::string victim = folder.dir.Write("victim.txt", "important");
    const std::string data = folder.Path("proj_data.trvl");
    // Before the load the data file path is a link to victim; a build written through it would
    // overwrite victim with the rows.
    fs::create_symlink(victim, data);
    ScriptedHost host;
    LoadedIndex index;
    ASSERT_TRUE(LoadIndex(request, host, index));
    EXPECT_EQ(ReadAll(victim), "important");
    EXPECT_FALSE(fs::is_symlink(data));
    EXPECT_EQ(ReadAll(data), built.data);
    EXPECT_EQ(folder.TextCopiesLeft(), 0u);
    // The first entry met in the output folder must have a name that begins with 'p', as
    // proj_index.trvl and proj_data.trvl do.
    EXPECT_EQ(fs::directory_iterator(folder.dir / "out")->path().filename().string()[0], 'p');

    // Bind mounts and remounts need root, so the read-only half is skipped for other users.
    if (geteuid() != 0)
        GTEST_SKIP() << "a read-only mount needs root";
    // Removing the data file built above makes the next loads build it again, now in a folder that
    // cannot be written.
    fs::remove(data);
    const std::string out = folder.dir / "out";
    // The folder is bind-mounted onto itself and that bind is then remounted read-only; Linux
    // ignores MS_RDONLY on the first bind, so two calls are needed.
    if (mount(out.c_str(), out.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here";
    if (mount(nullptr, out.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        // The bind is undone before skipping, so the folder does not stay mounted for later tests.
        umount(out.c_str());
        GTEST_SKIP() << "cannot remount read-only here";
    }
    // Load 0 must build the data file in the cache folder; load 1 must find it there.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        ScriptedHost readOnly;
        LoadedIndex cached;
        EXPECT_TRUE(LoadIndex(request, readOnly, cached));
        EXPECT_TRUE(readOnly.messages.empty());
        EXPECT_EQ(fs::path(cached.dataFile).parent_path(), folder.dir / "cache/Quillon Systems");
        EXPECT_EQ(ReadAll(cached.dataFile), built.data);
        // The second load finds the data file there: nothing is built again.
        EXPECT_EQ(Label(readOnly, Field::SearchResults).empty() && load == 1, load == 1);
    }
    // Once unmounted, the real folder shows that nothing was written beside the index while it was
    // read-only.
    umount(out.c_str());
    EXPECT_FALSE(fs::exists(data));
}

// Three files, three distinct words and a title with a comma inside its quotes, which must come
// back whole.
TEST(IndexLoading, LoadsFilesLexiconAndBuildsTheDataFile) {
    SearchIndexFolder folder;
    const test::BuiltIndex built = test::BuildIndex({{"a/x.txt", {"beta", "alpha", "beta"}},
                                                     {"a/y.txt", {"gamma"}},
                                                     {"b/z.txt", {"alpha", "gamma", "gamma"}}},
                                                    "My, title");
    IndexLoadRequest request;
    request.indexFile = folder.WriteIndex("proj_index.trvl", built.text);
    ScriptedHost host;
    LoadedIndex index;
    ASSERT_TRUE(LoadIndex(request, host, index));
    EXPECT_TRUE(host.messages.empty());

    EXPECT_EQ(index.Files(), (std::vector<std::string>{"a/x.txt", "a/y.txt", "b/z.txt"}));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(index.MayOpen(i));
    // File order is byte order; rows are the ids handed out in order of first meeting.
    EXPECT_EQ(test::LexiconOf(index), (std::vector<std::pair<std::string, std::uint32_t>>{
                                          {"alpha", 2}, {"beta", 1}, {"gamma", 3}}));
    EXPECT_EQ(index.Title(), "My, title");
    // One byte per file, so each word's row is three bytes; NumWords counts the lexicon's words.
    EXPECT_EQ(index.RowWidth(), 3u);
    EXPECT_EQ(index.NumWords(), 3u);
    // TextLength is the length of the unsqueezed text, the number Stamp records.
    EXPECT_EQ(index.TextLength(), built.text.size());
    EXPECT_EQ(index.dataFile, folder.Path("proj_data.trvl"));
    EXPECT_EQ(ReadAll(index.dataFile), built.data);

    EXPECT_EQ(Label(host, Field::SearchableWords), "There are 3 searchable words in 3 files.");
    EXPECT_EQ(Label(host, Field::IndexTitle), "My, title");
    ASSERT_GE(host.labels.size(), 2u);
    // The first label set announces the build on the search results control; by the end that
    // control is cleared again.
    EXPECT_EQ(host.labels[0],
              std::make_pair(Field::SearchResults, std::string("\r\nNow creating data file ...")));
    EXPECT_EQ(Label(host, Field::SearchResults), "");
    EXPECT_EQ(folder.TextCopiesLeft(), 0u);
}

// The label reads "one file" for a count of 1 and otherwise gives the count in digits grouped by
// GroupDigits, as for 1234.
TEST(IndexLoading, SearchableWordsLabel) {
    struct Case {
        int files;
        std::string ending;
    };
    for (const Case& c : {Case{1, "in one file."}, Case{2, "in 2 files."},
                          Case{1234, "in " + GroupDigits(1234) + " files."}}) {
        SearchIndexFolder folder;
        std::string text;
        // Each file name is quoted and ends in CR LF; the lexicon then declares 0 words with title
        // T and ends at once.
        for (int i = 0; i < c.files; ++i)
            text += "\"f" + std::to_string(i) + ".txt\"\r\n";
        text += Lines({"\"End of file list\"", "0,\"T\"", "670,\"End of lexicon\""});
        IndexLoadRequest request;
        request.indexFile = folder.WriteIndex("p_index.trvl", text);
        ScriptedHost host;
        LoadedIndex index;
        ASSERT_TRUE(LoadIndex(request, host, index));
        EXPECT_EQ(Label(host, Field::SearchableWords), "There are 0 searchable words " + c.ending);
        // No words: the data file is its stamp alone.
        EXPECT_EQ(ReadAll(index.dataFile), Stamp(text.size()));
    }
}

// The data file beside the index: reused exactly when its stamp matches the text,
// rebuilt from the rows otherwise.
TEST(IndexLoading, DataFileReusedOrRebuilt) {
    // Two files, one word; the row says 7 in file 2.
    const std::string text = Lines({"\"a.txt\"", "\"b.txt\"", "\"End of file list\"", "1,\"T\"",
                                    "1,\"word\"", "670,\"End of lexicon\"", "\"0,7\""});
    // Two files and one word whose row "0,7" gives byte 0 for a.txt and 7 for b.txt, then the
    // stamp of the text's length: what a rebuild must produce.
    const std::string good = Bytes({0, 7}) + Stamp(text.size());
    struct Case {
        const char* name;
        std::optional<std::string> before; // the data file before the load
        bool rebuilt;
    };
    // A data file that is missing, empty, stamped for a length one byte too long, or a bare stamp
    // is rebuilt; only a stamp matching the text spares it.
    const std::vector<Case> cases = {
        {"missing", std::nullopt, true},
        {"zero bytes", std::string(), true},
        {"wrong stamp over intact rows", Bytes({0, 7}) + Stamp(text.size() + 1), true},
        {"stamp without rows", Stamp(text.size()), true},
        // A matching stamp is believed here; a search compares each row it reads.
        {"matching stamp", Bytes({9, 9}) + Stamp(text.size()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SearchIndexFolder folder;
        IndexLoadRequest request;
        request.indexFile = folder.WriteIndex("p_index.trvl", text);
        // Written under out/, beside the index, so it lies at the data file path the load uses.
        if (c.before)
            folder.dir.Write("out/p_data.trvl", *c.before);
        ScriptedHost host;
        LoadedIndex index;
        ASSERT_TRUE(LoadIndex(request, host, index));
        // A reused file is left byte for byte, even the 9,9 rows that disagree with the text.
        EXPECT_EQ(ReadAll(index.dataFile), c.rebuilt ? good : *c.before);
        // A rebuild shows itself by the first label going to the search results control, as the
        // build notice does.
        const bool rebuilt =
            !host.labels.empty() && host.labels.front().first == Field::SearchResults;
        EXPECT_EQ(rebuilt, c.rebuilt);
    }
}

// A file system that holds the creation of the first file until told: a search caught in
// the middle of building the data file.
class HeldFileSystem : public FileSystem {
public:
    // started and release are pipe ends owned by the test; this object never closes them.
    HeldFileSystem(int started, int release) : started_(started), release_(release) {}
    // Create signals the test with one byte on started, then blocks until a byte or end of file
    // arrives on release; only then is the real file created. A failed pipe call becomes an
    // IoError, so the load fails instead of hanging.
    Status Create(const std::string& path, std::unique_ptr<OutputFile>& file) override {
        char c = 's';
        if (::write(started_, &c, 1) != 1 || ::read(release_, &c, 1) < 0)
            return Status::IoError("the test's pipe failed");
        return RealFileSystem().Create(path, file);
    }
    // Only Create is held; the other calls go straight to RealFileSystem.
    Status OpenForAppend(const std::string& path, std::unique_ptr<OutputFile>& file) override {
        return RealFileSystem().OpenForAppend(path, file);
    }
    Status Rename(const std::string& from, const std::string& to) override {
        return RealFileSystem().Rename(from, to);
    }
    Status Remove(const std::string& path) override { return RealFileSystem().Remove(path); }

private:
    int started_, release_;
};

// Searches that start while another one builds the data file wait for it and take the
// file it built: none builds it again, none tells of an index run where there is none.
TEST(IndexLoading, FirstSearchesAtOnceWaitForTheOneThatBuilds) {
    SearchIndexFolder folder;
    const std::string text = Lines({"\"a.txt\"", "\"b.txt\"", "\"End of file list\"", "1,\"T\"",
                                    "1,\"word\"", "670,\"End of lexicon\"", "\"0,7\""});
    const std::string indexFile = folder.WriteIndex("p_index.trvl", text);
    // The order of the checks below gives the priority: any message wins over a failed load, which
    // wins over a build.
    enum Exit { kLoaded = 0, kMessage = 1, kBuilt = 2, kNotLoaded = 3 };
    // Loads the index in a child process; its exit status tells how that went.
    const auto load = [&](FileSystem* fs, const std::function<void()>& onYield) {
        // In the parent, fork returns the child's pid and the lambda returns it. The child never
        // returns: it ends through _exit, which skips the copied exit handlers and buffers of the
        // test process.
        const pid_t pid = ::fork();
        if (pid != 0)
            return pid;
        IndexLoadRequest request;
        request.indexFile = indexFile;
        request.fileSystem = fs;
        ScriptedHost host;
        host.onYield = onYield;
        LoadedIndex index;
        const bool loaded = LoadIndex(request, host, index);
        // built is set if any label ever carried the build notice.
        bool built = false;
        for (const auto& [field, label] : host.labels)
            built |= label == "\r\nNow creating data file ...";
        ::_exit(!host.messages.empty()   ? kMessage
                : !loaded                ? kNotLoaded
                : built && fs == nullptr ? kBuilt
                                         : kLoaded);
    };
    // Returns -1 when the child did not exit normally, for example when killed by a signal, which
    // matches no Exit value.
    const auto exitOf = [](pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    // started tells the test that the builder reached Create; release lets it go on.
    int started[2], release[2];
    ASSERT_EQ(::pipe(started), 0);
    ASSERT_EQ(::pipe(release), 0);
    HeldFileSystem held(started[1], release[0]);
    const pid_t builder = load(&held, nullptr);
    ::close(started[1]);
    char c = 0;
    ASSERT_EQ(::read(started[0], &c, 1), 1); // it holds the locks and is building
    int waiting[2];
    // waiting collects one byte from each of the other searches when it first yields, that is when
    // it waits.
    ASSERT_EQ(::pipe(waiting), 0);
    constexpr int kOthers = 6;
    std::vector<pid_t> others;
    for (int i = 0; i < kOthers; ++i)
        others.push_back(load(nullptr, [&, told = false]() mutable {
            if (!told)
                told = ::write(waiting[1], "w", 1) == 1;
        }));
    ::close(waiting[1]);
    // Each says when it waits; one that gave up at once has closed its end.
    int waited = 0;
    while (waited < kOthers && ::read(waiting[0], &c, 1) == 1)
        ++waited;
    // The builder goes on to create the file only after all waiters are counted.
    EXPECT_EQ(::write(release[1], "r", 1), 1);
    // Every child must exit with kLoaded: kBuilt would mean a second build, and kMessage a message
    // shown.
    EXPECT_EQ(exitOf(builder), kLoaded);
    for (const pid_t other : others)
        EXPECT_EQ(exitOf(other), kLoaded);
    EXPECT_EQ(waited, kOthers);
    // The single build wrote the row bytes 0 and 7 followed by the stamp.
    EXPECT_EQ(ReadAll(folder.Path("p_data.trvl")), Bytes({0, 7}) + Stamp(text.size()));
    for (const int fd : {started[0], release[0], release[1], waiting[0]})
        ::close(fd);
}

// A data file that another writer puts in place just after the search made its own is
// not the one the search checked: the load is refused, never read through the index.
TEST(IndexLoading, ADataFileReplacedJustAfterItWasMadeIsRefused) {
    struct Replacing : FileSystem {
        // Create, OpenForAppend and Remove pass straight through; only Rename is changed.
        Status Create(const std::string& path, std::unique_ptr<OutputFile>& file) override {
            return RealFileSystem().Create(path, file);
        }
        Status OpenForAppend(const std::string& path, std::unique_ptr<OutputFile>& file) override {
            return RealFileSystem().OpenForAppend(path, file);
        }
        Status Rename(const std::string& from, const std::string& to) override {
            // The real rename happens first, then one byte 'x' is appended at the target, so the
            // file in place is no longer the one the search wrote and checked.
            Status moved = RealFileSystem().Rename(from, to);
            if (moved.ok())
                std::ofstream(to, std::ios::binary | std::ios::app) << 'x';
            return moved;
        }
        Status Remove(const std::string& path) override { return RealFileSystem().Remove(path); }
    } replacing;
    SearchIndexFolder folder;
    IndexLoadRequest request;
    request.indexFile =
        folder.WriteIndex("p_index.trvl", Lines({"\"a.txt\"", "\"End of file list\"", "1,\"T\"",
                                                 "1,\"word\"", "670,\"End of lexicon\"", "\"7\""}));
    request.fileSystem = &replacing;
    ScriptedHost host;
    LoadedIndex index;
    // The load must fail with exactly one message, the text shown for an index being written.
    EXPECT_FALSE(LoadIndex(request, host, index));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, kIndexBeingWrittenText);
}

// Only an index run holding the files refuses a search at once; a search that waits for
// another one ends quietly when it is stopped.
TEST(IndexLoading, AnIndexRunRefusesAndAStopEndsTheWait) {
    // One file and one word whose row is "7".
    const std::string text = Lines({"\"a.txt\"", "\"End of file list\"", "1,\"T\"", "1,\"word\"",
                                    "670,\"End of lexicon\"", "\"7\""});
    const struct {
        const char* name;
        bool searchWrites; // else an index run holds the files
        std::vector<std::string> messages;
    } cases[] = {
        {"index run",
         false,
         {std::string("Error when creating data file: ") + kIndexBeingWrittenText}},
        {"another search", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SearchIndexFolder folder;
        IndexLoadRequest request;
        request.indexFile = folder.WriteIndex("p_index.trvl", text);
        // Both locks belong to this process for the whole iteration; a TryLock called without a
        // kind takes the index's files lock.
        OutputLock searches, files;
        // Holding the Searches lock as well stands for another search that is building; with the
        // files lock alone it stands for an index run.
        if (c.searchWrites) {
            ASSERT_EQ(searches.TryLock(request.indexFile, OutputLock::Kind::Searches),
                      OutputLock::Result::Locked);
        }
        ASSERT_EQ(files.TryLock(request.indexFile), OutputLock::Result::Locked);
        RunControl control;
        request.control = &control;
        ScriptedHost host;
        // The third yield sets control.stop, so a waiting load must notice the stop and end after
        // exactly three yields.
        host.onYield = [&] { control.stop = host.yields == 3; };
        LoadedIndex index;
        EXPECT_FALSE(LoadIndex(request, host, index));
        std::vector<std::string> shown;
        for (const auto& m : host.messages)
            shown.push_back(m.text);
        EXPECT_EQ(shown, c.messages);
        // An index run is refused before any wait, so there are no yields at all.
        EXPECT_EQ(host.yields, c.searchWrites ? 3 : 0);
        EXPECT_FALSE(fs::exists(folder.Path("p_data.trvl")));
        EXPECT_EQ(folder.TextCopiesLeft(), 0u);
    }
}

// A reused data file does not spare the rows: without them no row it gives could be
// checked, so an index whose rows are garbage is refused however its data file looks.
TEST(IndexLoading, MatchingStampStillReadsTheRows) {
    // The rows line "not a row" is the sixth line of the text.
    SearchIndexFolder folder;
    const std::string text = Lines({"\"a.txt\"", "\"End of file list\"", "1,\"T\"", "1,\"word\"",
                                    "670,\"End of lexicon\"", "\"not a row\""});
    IndexLoadRequest request;
    request.indexFile = folder.WriteIndex("p_index.trvl", text);
    // One byte for one file and one word, then a stamp matching the text, so this file would be
    // reused.
    const std::string data = Bytes({5}) + Stamp(text.size());
    folder.dir.Write("out/p_data.trvl", data);
    ScriptedHost host;
    LoadedIndex index;
    ASSERT_FALSE(LoadIndex(request, host, index));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Error when reading the occurrence rows: line 6: \"not a "
                                     "row\" is not a row value");
    // The failed load leaves the existing data file as it was.
    EXPECT_EQ(ReadAll(folder.Path("p_data.trvl")), data);
    EXPECT_EQ(folder.TextCopiesLeft(), 0u);
}

// Four files and two words. A value -n stands for n zero bytes: "3,-2,1" gives 3,0,0,1 and
// "-3,255" gives 0,0,0,255, so the data file holds eight row bytes and then the stamp.
TEST(IndexLoading, RowsDecodedIntoTheDataFile) {
    SearchIndexFolder folder;
    const std::string text =
        Lines({"\"a\"", "\"b\"", "\"c\"", "\"d\"", "\"End of file list\"", "2,\"T\"", "2,\"one\"",
               "1,\"two\"", "670,\"End of lexicon\"", "\"3,-2,1\"", "\"-3,255\""});
    IndexLoadRequest request;
    request.indexFile = folder.WriteIndex("p_index.trvl", text);
    ScriptedHost host;
    LoadedIndex index;
    ASSERT_TRUE(LoadIndex(request, host, index));
    EXPECT_EQ(ReadAll(index.dataFile), Bytes({3, 0, 0, 1, 0, 0, 0, 255}) + Stamp(text.size()));
}

// Everything that makes a load fail: the message, its title and icon, the label, and
// no text copy and no half-built data file left behind.
TEST(IndexLoading, FailuresShowTheirMessages) {
    // Two files and the end of the file list, shared by the lexicon and row cases.
    const std::string files = Lines({"\"a\"", "\"b\"", "\"End of file list\""});
    // Appended after the squeeze error code when decompression fails.
    const std::string advice = "\r\nProbably the index file is incomplete or corrupted.\r\n"
                               "Try using the index module to recreate the index file.";
    struct Case {
        const char* name;
        std::string text;               // the index text, squeezed
        std::optional<std::string> raw; // else: the bytes of the index file itself
        std::string message, title;     // message starts with this
        MsgIcon icon;
        std::string label; // searchableWordsLabel afterwards ("" = not set)
    };
    // "huge word count" declares far more words than the text holds and is refused at its fourth
    // line. "value above 255" and "more values than files" fail in the row on the seventh line,
    // with 2 files.
    const std::vector<Case> cases = {
        {"empty index file", "", std::string(),
         "Error when reading file list: the index text ends before \"End of file list\"", "Error",
         MsgIcon::Exclamation, "Error when reading file list:"},
        {"not squeezed", "", std::string("\xFF\xFF\x01\x02", 4),
         "Error when reading the index file:" + std::to_string(SQUEEZE_ERR_CORRUPT) + advice,
         "Error", MsgIcon::Critical, ""},
        {"no end of file list", files.substr(0, 10), std::nullopt,
         "Error when reading file list: the index text ends before \"End of file list\"", "Error",
         MsgIcon::Exclamation, "Error when reading file list: the index text ends before"},
        {"huge word count", files + Lines({"900000000000000000,\"T\"", "1,\"a\""}), std::nullopt,
         "Error when reading lexicon: line 4: the index text is too short for", "Error",
         MsgIcon::Exclamation, "Error when reading lexicon: line 4"},
        {"lexicon cut short", files + Lines({"2,\"T\"", "1,\"alphabetical\""}), std::nullopt,
         "Error when reading lexicon: the index text ends before \"End of lexicon\"", "Error",
         MsgIcon::Exclamation, "Error when reading lexicon:"},
        {"value above 255",
         files + Lines({"1,\"T\"", "1,\"a\"", "670,\"End of lexicon\"", "\"256,0\""}), std::nullopt,
         "Error when creating data file: line 7: the value 256 is above 255", "Error",
         MsgIcon::Exclamation, "Error when creating data file: line 7"},
        {"more values than files",
         files + Lines({"1,\"T\"", "1,\"a\"", "670,\"End of lexicon\"", "\"1,2,3\""}), std::nullopt,
         "Error when creating data file: line 7: the row holds more values than the 2 files",
         "Error", MsgIcon::Exclamation, "Error when creating data file:"},
        {"a row missing", files + Lines({"1,\"T\"", "1,\"a\"", "670,\"End of lexicon\""}),
         std::nullopt,
         "Error when creating data file: the index text ends before the last occurrence row",
         "Error", MsgIcon::Exclamation, "Error when creating data file:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SearchIndexFolder folder;
        IndexLoadRequest request;
        // Raw bytes go to the index path unsqueezed; otherwise WriteIndex squeezes the text.
        request.indexFile = c.raw ? folder.dir.Write("out/p_index.trvl", *c.raw)
                                  : folder.WriteIndex("p_index.trvl", c.text);
        ScriptedHost host;
        // The index starts with the one file before.txt; a failed load must leave it untouched.
        LoadedIndex index = test::IndexOfParts({"before.txt"});
        EXPECT_FALSE(LoadIndex(request, host, index));
        EXPECT_EQ(index.Files(), std::vector<std::string>{"before.txt"});
        ASSERT_EQ(host.messages.size(), 1u);
        // Only the start of the message is compared, up to the length of the case's message.
        EXPECT_EQ(host.messages[0].text.substr(0, c.message.size()), c.message);
        EXPECT_EQ(host.messages[0].title, c.title);
        EXPECT_EQ(host.messages[0].icon, c.icon);
        const std::string label = Label(host, Field::SearchableWords);
        // Where a label is expected it repeats the whole message; a decompression failure leaves
        // it unset.
        EXPECT_EQ(label.substr(0, c.label.size()), c.label);
        EXPECT_EQ(label.empty(), c.label.empty());
        if (!c.label.empty()) {
            EXPECT_EQ(label, host.messages[0].text);
        }
        EXPECT_FALSE(fs::exists(folder.Path("p_data.trvl")));
        EXPECT_EQ(folder.TextCopiesLeft(), 0u);
    }
}

TEST(IndexLoading, DecompressionErrorNamesTheCode) {
    SearchIndexFolder folder;
    std::string text;
    // 3000 quoted names make the squeezed file span more than one block.
    for (int i = 0; i < 3000; ++i)
        text += "\"file" + std::to_string(i) + ".txt\"\r\n";
    // The text has no end of file list, yet the only message is the decompression's.
    const std::string index = folder.WriteIndex("p_index.trvl", text);
    const std::string whole = ReadAll(index);
    // Cut inside the last block: squeeze reports a short block.
    folder.dir.Write("out/p_index.trvl", whole.substr(0, whole.size() - 10));
    IndexLoadRequest request;
    request.indexFile = index;
    ScriptedHost host;
    LoadedIndex loaded;
    EXPECT_FALSE(LoadIndex(request, host, loaded));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "Error when reading the index file:" + std::to_string(SQUEEZE_ERR_SHORT_BLOCK) +
                  "\r\nProbably the index file is incomplete or corrupted.\r\n"
                  "Try using the index module to recreate the index file.");
    EXPECT_EQ(folder.TextCopiesLeft(), 0u);
}

TEST(IndexLoading, MissingIndexFile) {
    SearchIndexFolder folder;
    IndexLoadRequest request;
    request.indexFile = folder.Path("none_index.trvl");
    // The message box takes its title from searchButtonCaption.
    request.searchButtonCaption = "Search";
    ScriptedHost host;
    LoadedIndex index;
    EXPECT_FALSE(LoadIndex(request, host, index));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "The index file does not exist.\r\n"
                                     "Perhaps it has not yet been created by the index module.");
    EXPECT_EQ(host.messages[0].title, "Search");
    EXPECT_EQ(host.messages[0].icon, MsgIcon::Exclamation);
    // A missing index file sets no label.
    EXPECT_TRUE(host.labels.empty());
}

// Paths that would lead out of the top folder keep their place (the columns of the
// data file are positions) but are marked as never to be opened.
TEST(IndexLoading, UnsafePathsKeptButMarked) {
    SearchIndexFolder folder;
    // Backslashes become slashes, and each name keeps its place. The leading "..", the leading
    // slash, the inner ".." and the empty name are marked. "x..y\..z.txt" stays openable because
    // ".." appears only inside names.
    const std::string text =
        Lines({"\"ok\\a.txt\"", "\"..\\..\\etc\\passwd\"", "\"\\etc\\shadow\"", "\"a\\..\\b.txt\"",
               "\"\"", "\"x..y\\..z.txt\"", "\"End of file list\"", "1,\"T\"", "1,\"w\"",
               "670,\"End of lexicon\"", "\"-5,9\""});
    IndexLoadRequest request;
    request.indexFile = folder.WriteIndex("p_index.trvl", text);
    ScriptedHost host;
    LoadedIndex index;
    ASSERT_TRUE(LoadIndex(request, host, index));
    EXPECT_EQ(index.Files(),
              (std::vector<std::string>{"ok/a.txt", "../../etc/passwd", "/etc/shadow", "a/../b.txt",
                                        "", "x..y/..z.txt"}));
    const bool mayOpen[] = {true, false, false, false, false, true};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(index.MayOpen(i), mayOpen[i]) << i;
    // A position past the last file may never be opened.
    EXPECT_FALSE(index.MayOpen(6));
    // The row "-5,9" still gives six bytes, one per listed file, marked or not.
    EXPECT_EQ(ReadAll(index.dataFile), Bytes({0, 0, 0, 0, 0, 9}) + Stamp(text.size()));
}

TEST(IsSafeRelativePath, NothingOutsideTheTopFolder) {
    // Refused: an empty path, a leading slash, a ".." component anywhere (also after a doubled
    // slash) or a NUL byte; "C:/x", "./a" and dots inside names pass.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"a/b.txt", true}, {"..a/b..", true}, {"./a", true},      {"C:/x", true},
        {"", false},       {"/etc/x", false}, {"..", false},      {"../a", false},
        {"a/..", false},   {"a/../b", false}, {"a//../b", false}, {std::string("a\0b", 3), false},
    };
    for (const auto& [path, safe] : cases)
        EXPECT_EQ(IsSafeRelativePath(path), safe) << path;
}

TEST(IndexLoading, TooLittleDiskSpace) {
    SearchIndexFolder folder;
    // One file and one word, so the data file needs 1 x 1 + 4 = 5 bytes, one more than the 4 free
    // bytes reported.
    const std::string text = Lines(
        {"\"a\"", "\"End of file list\"", "1,\"T\"", "1,\"w\"", "670,\"End of lexicon\"", "\"1\""});
    IndexLoadRequest request;
    request.indexFile = folder.WriteIndex("p_index.trvl", text);
    request.freeSpace = [](const std::string&, double& freeBytes, double& totalBytes) {
        freeBytes = 4; // the data file needs 1 x 1 + 4 bytes
        totalBytes = 1e9;
        // Returning 0 makes the query count as successful with these numbers.
        return 0;
    };
    ScriptedHost host;
    LoadedIndex index;
    EXPECT_FALSE(LoadIndex(request, host, index));
    // Two messages: a critical box naming the folder, then an error whose text also becomes the
    // searchable words label.
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].text, "There is not enough space on the disk of " +
                                         folder.dir / "out" + " to create the data file.\r\n\r\n" +
                                         "You could try moving the index file to a disk with "
                                         "more space.");
    EXPECT_EQ(host.messages[0].title, "Insufficient disk space");
    EXPECT_EQ(host.messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(host.messages[1].text, "Not enough disk space to create the data file.");
    EXPECT_EQ(host.messages[1].title, "Error");
    EXPECT_EQ(Label(host, Field::SearchableWords),
              "Not enough disk space to create the data file.");
    EXPECT_FALSE(fs::exists(folder.Path("p_data.trvl")));

    // A query that fails counts as enough space.
    request.freeSpace = [](const std::string&, double&, double&) { return -1; };
    // host still holds the earlier messages; only the result is checked.
    EXPECT_TRUE(LoadIndex(request, host, index));
}

TEST(IndexLoading, DataFileNeedOverflow) {
    // need is the product of the two counts plus four, e.g. 30000 x 1000000 + 4 = 30000000004, or
    // 4 for a zero count.
    std::uint64_t need = 0;
    EXPECT_TRUE(DataFileNeed(30000, 1000000, need));
    EXPECT_EQ(need, 30000000004u);
    EXPECT_TRUE(DataFileNeed(0, 5, need));
    EXPECT_EQ(need, 4u);
    // UINT64_MAX / 2 times 3 and UINT32_MAX times 2 x UINT32_MAX (about 2^65) both overflow 64
    // bits, so DataFileNeed returns false.
    EXPECT_FALSE(DataFileNeed(UINT64_MAX / 2, 3, need));
    EXPECT_FALSE(DataFileNeed(UINT32_MAX, UINT32_MAX * 2ull, need));
}

} // namespace
} // namespace trovella
