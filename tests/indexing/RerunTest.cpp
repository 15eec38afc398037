// Re-runs of an index run: what the last run kept of each file (its decision and its
// words) replaces reading it again, and the files written are those of a run from
// nothing, whatever changed in between and whatever state the kept store is in.

#include "indexing/Companion.h"
#include "indexing/FileSelection.h"
#include "indexing/IndexRun.h"
#include "indexing/RunHeads.h"
#include "indexing/RunStore.h"
#include "tests/indexing/RunProject.h"
#include "tests/support/DocumentFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace trovella {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::ScriptedHost;
using test::TempDir;
using Project = test::RunProject;

class Rerun : public ::testing::Test {
protected:
    Project p;
    std::string fresh = p.dir / "fresh";

    Rerun() { fs::create_directories(fresh); }

    // A run that keeps every file it read for the next one (no settling time: the tests
    // give each change a stamp of its own).
    // The common-word list of both runs; "" for the program's.
    std::string commonWords;

    IndexRunOutcome Run(unsigned jobs = 2, bool reread = false) {
        IndexRunRequest r = p.Request();
        r.commonWordsPath = commonWords;
        r.storeSettle = std::chrono::nanoseconds(0);
        r.jobs = jobs;
        r.rereadFiles = reread;
        ScriptedHost host;
        host.answers.assign(4, MsgAnswer::Yes);
        RunControl control;
        return StartIndexRun(r, host, control);
    }

    // The same tree indexed from nothing into another folder: the bytes to match.
    void ExpectSameAsFresh(const std::string& trace) {
        SCOPED_TRACE(trace);
        IndexRunRequest r = p.Request();
        r.commonWordsPath = commonWords;
        r.settings.outputFolder = fresh + "/";
        r.useStore = false;
        r.storeSettle = std::chrono::nanoseconds(0);
        ScriptedHost host;
        host.answers.assign(4, MsgAnswer::Yes);
        RunControl control;
        ASSERT_EQ(StartIndexRun(r, host, control).end, IndexRunEnd::Completed);
        // Byte for byte; the texts, when they differ, show where.
        if (ReadAll(p.IndexPath()) != ReadAll(fresh + "/proj_index.trvl")) {
            EXPECT_EQ(test::Decompress(p.IndexPath()),
                      test::Decompress(fresh + "/proj_index.trvl"));
        }
        EXPECT_TRUE(ReadAll(p.IndexPath()) == ReadAll(fresh + "/proj_index.trvl"));
        EXPECT_TRUE(ReadAll(p.DataPath()) == ReadAll(fresh + "/proj_data.trvl"));
        // The companions differ only in the index file's time: the heads of unchanged files
        // come from the last companion, the others are read.
        const std::string companion = ReadAll(CompanionPathFor(p.DataPath()));
        const std::string freshCompanion = ReadAll(CompanionPathFor(fresh + "/proj_data.trvl"));
        ASSERT_GT(companion.size(), kCompanionHeaderSize);
        EXPECT_TRUE(companion.substr(kCompanionHeaderSize) ==
                    freshCompanion.substr(kCompanionHeaderSize));
    }

    std::string StorePath() const {
        return RunStore::PathFor(fs::weakly_canonical(p.IndexPath()).string());
    }
};

// Random trees changed in every way a user changes files: touched, edited (to the same
// size and to another), added, removed, renamed, turned binary. Each re-run reads only
// what changed and writes what a run from nothing writes.
TEST_F(Rerun, EveryKindOfChangeGivesTheFilesOfAFreshRun) {
    std::mt19937 rng(7);
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    const std::vector<std::string> vocabulary = {"apple", "Pear",  "plum", "caf\xe9", "the",
                                                 "kiwi",  "lemon", "fig",  "x1",      "date"};
    auto text = [&] {
        std::string t;
        for (std::size_t lines = 1 + pick(6); lines > 0; --lines) {
            for (std::size_t words = 1 + pick(8); words > 0; --words)
                t += vocabulary[pick(vocabulary.size())] + " ";
            t += "new" + std::to_string(pick(40)) + (pick(2) ? "\r\n" : "\n");
        }
        return t;
    };
    p.settings.includedFolders = "a\r\nb";
    p.settings.includeSubfoldersOfSubfolders = 1;
    std::vector<std::string> files;
    for (int i = 0; i < 30; ++i) {
        files.push_back(std::string(i % 3 == 0   ? ""
                                    : i % 3 == 1 ? "a/"
                                                 : "b/deep/") +
                        "f" + std::to_string(i) + ".txt");
        p.Write(files.back(), text());
    }
    std::int64_t clock = 1000000000;
    for (const std::string& f : files)
        test::SetModified(p.Path(f), clock);

    IndexRunOutcome out = Run();
    ASSERT_EQ(out.end, IndexRunEnd::Completed);
    EXPECT_EQ(out.unchangedFiles, 0);
    ExpectSameAsFresh("first run");

    for (int round = 0; round < 6; ++round) {
        const std::string trace = "round " + std::to_string(round);
        SCOPED_TRACE(trace);
        const int changed = 4;
        for (int k = 0; k < changed; ++k) {
            const std::string f = files[pick(files.size())];
            const std::string path = p.Path(f);
            if (!fs::exists(path)) { // back again
                p.Write(f, text());
            } else {
                switch (pick(6)) {
                case 0: // touched
                    break;
                case 1: { // edited to the same size
                    std::string bytes = ReadAll(path);
                    bytes[pick(bytes.size())] = 'q';
                    p.Write(f, bytes);
                    break;
                }
                case 2: // rewritten
                    p.Write(f, text());
                    break;
                case 3: // removed
                    fs::remove(path);
                    break;
                case 4: // renamed
                    fs::rename(path, p.Path(f + ".moved.txt"));
                    files.push_back(f + ".moved.txt");
                    test::SetModified(p.Path(files.back()), ++clock);
                    break;
                default: // turned binary
                    p.Write(f, std::string("\x01\x02\x03\x04\x05\x06", 6) + text());
                    break;
                }
            }
            if (fs::exists(path))
                test::SetModified(path, ++clock);
        }
        const std::string added = "b/added" + std::to_string(round) + ".txt";
        p.Write(added, text());
        test::SetModified(p.Path(added), ++clock);
        files.push_back(added);

        out = Run(round % 2 ? 1 : 8);
        ASSERT_EQ(out.end, IndexRunEnd::Completed);
        // Most files were taken from the store, none that changed.
        EXPECT_GE(out.unchangedFiles, out.fileCount - changed - 1);
        EXPECT_LT(out.unchangedFiles, out.fileCount);
        ExpectSameAsFresh(trace);
    }
}

// Nothing changed: the files of the last run stay as they are, untouched, and the run
// says what it always says. Touching the index or data file, or changing the title,
// makes the run write them again.
TEST_F(Rerun, NothingChangedKeepsTheFilesOfTheLastRun) {
    p.Write("a.txt", "apple pear\r\n");
    p.Write("sub.txt", "plum\r\n");
    test::SetModified(p.Path("a.txt"), 1000000000);
    test::SetModified(p.Path("sub.txt"), 1000000000);
    ASSERT_EQ(Run().end, IndexRunEnd::Completed);
    struct stat before {};
    ASSERT_EQ(stat(p.IndexPath().c_str(), &before), 0);

    const IndexRunOutcome again = Run();
    EXPECT_EQ(again.end, IndexRunEnd::Completed);
    EXPECT_TRUE(again.indexCreated);
    EXPECT_EQ(again.unchangedFiles, 2);
    EXPECT_EQ(again.distinctWords, 3u);
    EXPECT_EQ(again.files, (std::vector<std::string>{"a.txt", "sub.txt"}));
    EXPECT_EQ(again.resultLine, "Data extraction completed.   Index file is proj_index.trvl.  ");
    struct stat after {};
    ASSERT_EQ(stat(p.IndexPath().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);

    // The data file rewritten by someone else (same bytes, another stamp).
    const std::string data = ReadAll(p.DataPath());
    fs::remove(p.DataPath());
    std::ofstream(p.DataPath(), std::ios::binary) << data;
    test::SetModified(p.DataPath(), 1000000000); // another stamp, even within one clock tick
    IndexRunOutcome rewritten = Run();
    EXPECT_EQ(rewritten.end, IndexRunEnd::Completed);
    struct stat third {};
    ASSERT_EQ(stat(p.IndexPath().c_str(), &third), 0);
    EXPECT_NE(third.st_ino, before.st_ino);
    ExpectSameAsFresh("data file replaced");

    p.settings.title = "Another title";
    ASSERT_EQ(Run().end, IndexRunEnd::Completed);
    ExpectSameAsFresh("new title");
}

// A store that is damaged, cut short, foreign or made under other settings only costs
// time: every file is read again and the files written are a fresh run's.
TEST_F(Rerun, DamagedOrForeignStoresAreNotUsed) {
    p.Write("a.txt", "apple pear caf\xe9 na\xefve r\xe9sum\xe9 \xe0 \xe8\r\n");
    p.Write("b.txt", "plum plum kiwi\r\n");
    p.Write("pic.bin", std::string("\x01\x02\x03\x04\x05", 5));
    for (const char* f : {"a.txt", "b.txt", "pic.bin"})
        test::SetModified(p.Path(f), 1000000000);
    ASSERT_EQ(Run().end, IndexRunEnd::Completed);
    const std::string store = StorePath();
    const std::string good = ReadAll(store);
    ASSERT_GT(good.size(), 40u);

    auto write = [&](const std::string& bytes) { std::ofstream(store, std::ios::binary) << bytes; };
    auto flipped = [&](std::size_t at, char bit) {
        std::string bytes = good;
        bytes[at] ^= bit;
        return bytes;
    };
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"one bit flipped in the words", flipped(40, 0x01)},
        {"one bit flipped in the records", flipped(good.size() - 2, 0x01)},
        {"one bit flipped in the format", flipped(9, 0x40)},
        {"one bit flipped in the length of the words", flipped(12, 0x01)},
        {"cut short", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"not a store", "Hello, world\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.bytes);
        fs::remove(p.DataPath()); // so that the outputs are made again
        const IndexRunOutcome out = Run();
        ASSERT_EQ(out.end, IndexRunEnd::Completed);
        EXPECT_EQ(out.unchangedFiles, 0);
        ExpectSameAsFresh(c.name);
    }

    // Made under other settings: the accented file is now left out of the index.
    p.settings.excludeSpecialLetters = 1;
    const IndexRunOutcome other = Run();
    ASSERT_EQ(other.end, IndexRunEnd::Completed);
    EXPECT_EQ(other.unchangedFiles, 0);
    EXPECT_EQ(other.files, std::vector<std::string>{"b.txt"});
    ExpectSameAsFresh("other settings");
    // And the store that run made serves the next.
    fs::remove(p.DataPath());
    EXPECT_EQ(Run().unchangedFiles, 1);
}

// A file that changes after the counting pass looked at it is read as it is when its
// words are taken, and what the run keeps of it is not used again: the next run reads it.
TEST_F(Rerun, AFileChangedDuringTheRunIsReadAgainNextTime) {
    p.Write("a.txt", "apple\r\n");
    p.Write("b.txt", "before\r\n");
    test::SetModified(p.Path("a.txt"), 1000000000);
    test::SetModified(p.Path("b.txt"), 1000000000);
    ASSERT_EQ(Run().end, IndexRunEnd::Completed);

    // Changed once the counting pass has counted the files, whether the store holds the
    // file (first round) or not (second).
    for (const char* word : {"during", "later"}) {
        SCOPED_TRACE(word);
        fs::remove(p.DataPath()); // no outputs to keep: the words are taken
        IndexRunRequest r = p.Request();
        r.storeSettle = std::chrono::nanoseconds(0);
        r.jobs = 1;
        ScriptedHost host;
        host.answers.assign(2, MsgAnswer::Yes);
        bool changed = false;
        host.onYield = [&] {
            // The yield between the passes: the counting pass has just cleared this label.
            const bool counted = !host.labels.empty() &&
                                 host.labels.back().first == Field::NowProcessingFile &&
                                 host.labels.back().second.empty();
            if (counted && !changed) {
                p.Write("b.txt", std::string(word) + "\r\n");
                changed = true;
            }
        };
        RunControl control;
        const IndexRunOutcome out = StartIndexRun(r, host, control);
        ASSERT_EQ(out.end, IndexRunEnd::Completed);
        ASSERT_TRUE(changed);
        EXPECT_NE(test::Decompress(p.IndexPath()).find(word), std::string::npos);
        const IndexRunOutcome next = Run();
        EXPECT_EQ(next.unchangedFiles, 1); // a.txt only
        ExpectSameAsFresh(word);
        test::SetModified(p.Path("b.txt"), 1000000000);
    }
}

// A file rewritten to the same size with its modification time put back (as touch -r,
// cp -p, rsync -t and tar do) differs from what the last run read only in its change
// time: that is enough for it to be read again.
TEST_F(Rerun, ARewriteWithItsTimePutBackIsReadAgain) {
    p.Write("a.txt", "apple pear\r\n");
    p.Write("b.txt", "plum\r\n");
    test::SetModified(p.Path("a.txt"), 1000000000);
    test::SetModified(p.Path("b.txt"), 1000000000);
    ASSERT_EQ(Run().end, IndexRunEnd::Completed);
    FileStamp before;
    ASSERT_TRUE(StampFile(p.Path("a.txt"), before));

    FileStamp after;
    for (int tries = 0; tries < 100 && after.changedNs <= before.changedNs; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // past the clock's tick
        std::ofstream(p.Path("a.txt"), std::ios::binary) << "grape pear\r\n";
        test::SetModified(p.Path("a.txt"), 1000000000);
        ASSERT_TRUE(StampFile(p.Path("a.txt"), after));
    }
    ASSERT_EQ(after.size, before.size);
    ASSERT_EQ(after.modifiedNs, before.modifiedNs);
    ASSERT_EQ(after.inode, before.inode);
    ASSERT_GT(after.changedNs, before.changedNs);

    const IndexRunOutcome again = Run();
    ASSERT_EQ(again.end, IndexRunEnd::Completed);
    EXPECT_EQ(again.unchangedFiles, 1); // b.txt only
    EXPECT_NE(test::Decompress(p.IndexPath()).find("grape"), std::string::npos);
    ExpectSameAsFresh("time put back");
}

// A store larger than one piece of its words (1 MiB) serves the next run as a small one
// does: every file's words come back from it.
TEST_F(Rerun, AStoreOfManyPiecesServesTheNextRun) {
    // 50 files of the same 8,000 words: some 1.2 MB of kept words.
    std::string text;
    for (int w = 0; w < 8000; ++w) {
        std::string word = "w";
        for (int n = w, i = 0; i < 3; ++i, n /= 26)
            word += static_cast<char>('a' + n % 26);
        word += static_cast<char>('a' + w / (26 * 26 * 26));
        text += word + (w % 10 == 9 ? "\r\n" : " ");
    }
    for (int f = 0; f < 50; ++f) {
        const std::string name = "f" + std::to_string(f) + ".txt";
        p.Write(name, text);
        test::SetModified(p.Path(name), 1000000000);
    }
    ASSERT_EQ(Run().end, IndexRunEnd::Completed);
    ASSERT_GT(fs::file_size(StorePath()), std::uintmax_t{1} << 20); // more than one piece

    fs::remove(p.DataPath()); // so that the outputs are made again, from the store
    const IndexRunOutcome again = Run();
    ASSERT_EQ(again.end, IndexRunEnd::Completed);
    EXPECT_EQ(again.unchangedFiles, 50);
    ExpectSameAsFresh("large store");
}

// The common words are counted once per file: a changed list changes the index, so a
// store made under another list is not used, and the outputs are written again.
TEST_F(Rerun, AnotherCommonWordListGivesAnotherIndex) {
    commonWords = p.dir / "cwds.txt";
    std::ofstream(commonWords) << "the\n";
    p.Write("a.txt", "apple apple apple the the\r\n");
    test::SetModified(p.Path("a.txt"), 1000000000);
    ASSERT_EQ(Run().end, IndexRunEnd::Completed);
    ASSERT_EQ(Run().unchangedFiles, 1); // the list as it was: nothing to read

    std::ofstream(commonWords) << "apple\nthe\n";
    const IndexRunOutcome again = Run();
    ASSERT_EQ(again.end, IndexRunEnd::Completed);
    EXPECT_EQ(again.unchangedFiles, 0);
    ExpectSameAsFresh("another list");
}

// A file changed through a shared memory map can keep its size and times, so that
// nothing tells a re-run that it changed: a run asked to read every file again reads it,
// documents included (whose text the cache would give as it was).
TEST_F(Rerun, ReadingEveryFileAgainFindsWhatAMemoryMapChanged) {
    p.settings.includeDocuments = 1;
    p.Write("a.txt", "apple pear\r\n");
    test::WriteDocumentFixture(p.Path("b.pdf"), {"apple plum"});
    test::SharedMapping plain(p.Path("a.txt"), "apple"), pdf(p.Path("b.pdf"), "apple");
    ASSERT_EQ(Run().end, IndexRunEnd::Completed);
    if (!plain.Replace("grape") || !pdf.Replace("grape"))
        GTEST_SKIP() << "the file system gave the files new times: a re-run sees the change";

    // Nothing tells an ordinary re-run: it keeps the old words.
    EXPECT_EQ(Run().unchangedFiles, 2);
    EXPECT_EQ(test::Decompress(p.IndexPath()).find("grape"), std::string::npos);

    const IndexRunOutcome again = Run(2, true);
    ASSERT_EQ(again.end, IndexRunEnd::Completed);
    EXPECT_EQ(again.unchangedFiles, 0);
    const std::string text = test::Decompress(p.IndexPath());
    EXPECT_NE(text.find("grape"), std::string::npos);
    EXPECT_EQ(text.find("apple"), std::string::npos);
    ExpectSameAsFresh("read again");
}

// Documents: whether each could be read and its words are kept too; a document that
// could not be read for what it holds is skipped again with its reason.
TEST_F(Rerun, DocumentsAreKeptWithTheirOutcomes) {
    p.settings.includeDocuments = 1;
    test::WriteDocumentFixture(p.Path("report.docx"), {"quarterly figures", "apple"});
    test::WriteFixture(p.Path("broken.pdf"), "%PDF-1.4 not really");
    p.Write("a.txt", "apple\r\n");
    for (const char* f : {"report.docx", "broken.pdf", "a.txt"})
        test::SetModified(p.Path(f), 1000000000);
    const IndexRunOutcome first = Run();
    ASSERT_EQ(first.end, IndexRunEnd::Completed);
    ASSERT_EQ(first.skippedDocuments.size(), 1u);

    fs::remove(p.DataPath());
    const IndexRunOutcome again = Run();
    ASSERT_EQ(again.end, IndexRunEnd::Completed);
    EXPECT_EQ(again.unchangedFiles, 2);
    ASSERT_EQ(again.skippedDocuments.size(), 1u);
    EXPECT_EQ(again.skippedDocuments[0].path, first.skippedDocuments[0].path);
    EXPECT_EQ(again.skippedDocuments[0].reason, first.skippedDocuments[0].reason);
    EXPECT_EQ(again.resultLine, first.resultLine);
    ExpectSameAsFresh("documents");
}

// A file replayed from the store takes its head from the last companion only when that
// run read the same top folder and the file has the whole stamp it had then.
TEST(RunHeads, TheLastHeadOnlyForTheSameTopFolderAndStamp) {
    TempDir dir;
    const std::string page = dir.Write("top/a.html", "<html><head><title>Read</title></head>");
    FileStamp stamp;
    ASSERT_TRUE(StampFile(page, stamp));
    const struct {
        const char* name;
        std::string topFolder;
        std::function<void(FileStamp&)> change; // of the stamp the companion holds
        std::string title;
    } cases[] = {
        {"as it was", dir / "top/", [](FileStamp&) {}, "Kept"},
        {"another top folder", dir / "other/", [](FileStamp&) {}, "Read"},
        {"another change time", dir / "top/", [](FileStamp& s) { ++s.changedNs; }, "Read"},
        {"another inode", dir / "top/", [](FileStamp& s) { ++s.inode; }, "Read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoredHead kept;
        kept.read = true;
        kept.stamp = stamp;
        c.change(kept.stamp);
        kept.head.title = "Kept";
        CompanionParts parts;
        parts.files = {"a.html"};
        parts.heads = {kept};
        const std::string top = dir / "top/";
        parts.topFolder = top;
        const std::string companion = dir.Write("proj_companion.trvl", BuildCompanion(parts));
        RunHeads heads(std::chrono::system_clock::now() + std::chrono::hours(1),
                       std::chrono::nanoseconds(0));
        heads.LoadLast(companion, c.topFolder);
        heads.AddUnchanged(page, "a.html", stamp);
        ASSERT_EQ(heads.Heads().size(), 1u);
        EXPECT_EQ(heads.Heads()[0].head.title, c.title);
        EXPECT_TRUE(heads.Heads()[0].Fits(stamp));
    }
}

// A reader that runs out of memory decides nothing about its document: the run says "not
// enough memory" and goes on, and the next run reads the document again. (A parser out of
// memory once said "damaged XML", which was kept: later runs skipped a document that a
// fresh run read, and the index depended on the number of workers.)
TEST_F(Rerun, ADocumentThatRanOutOfMemoryIsReadAgainNextTime) {
    if (test::kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer's shadow memory leaves no room for a memory limit";
    p.settings.includeDocuments = 1;
    // 30 MB of text (under the cap) in a document of some 60 KB, built in one piece: what
    // the test's own building leaves free in the heap would be room for the child.
    std::string body;
    body.reserve(30000 * 1040);
    for (int i = 0; i < 30000; ++i)
        body += "<w:p><w:r><w:t>" + std::string(990, 'x') + " memorable</w:t></w:r></w:p>";
    test::WriteFixture(p.Path("big.docx"),
                       test::Zip({{"word/document.xml",
                                   test::kDecl +
                                       "<w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                                       "wordprocessingml/2006/main\"><w:body>" +
                                       body + "</w:body></w:document>"}}));
    std::string().swap(body);
    p.Write("a.txt", "apple\r\n");
    for (const char* f : {"big.docx", "a.txt"})
        test::SetModified(p.Path(f), 1000000000);
    // The readers' module is loaded before the limit is set.
    DocumentText warm;
    ASSERT_TRUE(ReadZippedDocument(test::DocumentFixture("docx", {"warm"}),
                                   DocumentKind::OfficeOpenXml, warm)
                    .ok());

    // A run with some 32 MB to spare: room for its workers' stacks (8 MB each) and what a
    // run holds, not for the document's text. What the process already holds leaves more
    // or less of that room: the first limit under which the run completes with the
    // document told as short of memory is taken.
    const std::string report = p.dir / "report";
    const std::string wanted = std::to_string(static_cast<int>(IndexRunEnd::Completed)) +
                               "\nbig.docx\nnot enough memory\n";
    std::string got;
    for (std::uint64_t headroom = 32u << 20; headroom <= (96u << 20); headroom += 4u << 20) {
        const int exit = test::InChildWithMemoryLimit(headroom, [&] {
            const IndexRunOutcome out = Run(1);
            std::ofstream file(report);
            file << static_cast<int>(out.end) << '\n';
            for (const SkippedDocument& d : out.skippedDocuments)
                file << d.path << '\n' << d.reason << '\n';
            return file ? 0 : 1;
        });
        got = exit == 0 ? ReadAll(report) : "exit " + std::to_string(exit);
        if (got == wanted && fs::exists(RunStore::PathFor(p.IndexPath())))
            break;
    }
    // Where the process's heap leaves no limit between too little for the run and enough
    // for the document (what it maps and frees varies with what ran before), the case
    // cannot be made here; under ctest, one test to a process, it can.
    if (got != wanted)
        GTEST_SKIP() << "no memory limit left the run room while its document ran short: " << got;

    const IndexRunOutcome again = Run();
    ASSERT_EQ(again.end, IndexRunEnd::Completed);
    EXPECT_TRUE(again.skippedDocuments.empty());
    EXPECT_EQ(again.files, (std::vector<std::string>{"a.txt", "big.docx"}));
    EXPECT_EQ(again.unchangedFiles, 1); // a.txt
    EXPECT_NE(test::Decompress(p.IndexPath()).find(",\"memorable\"\r\n"), std::string::npos);
}

// What the store keeps of the text-file check: results that follow from a file's bytes,
// never a failure to open or read it, nor a file changed just before the run.
TEST(RunStore, KeepsOnlyLastingDecisionsOfSettledFiles) {
    TempDir dir;
    const std::string path = dir / "run.store";
    FileStamp old;
    old.size = 10;
    old.modifiedNs = old.changedNs = 1000000000LL * 1000000000LL;
    FileStamp recent = old;
    recent.modifiedNs = recent.changedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count();
    FileStamp empty = old;
    empty.size = 0;
    // Its modification time put back (touch -r), its change time now.
    FileStamp touched = old;
    touched.changedNs = recent.changedNs;
    const struct {
        const char* file;
        FileStamp stamp;
        int result;
        bool kept;
    } cases[] = {
        {"/t/text.txt", old, kLineModeLf, true},
        {"/t/binary.txt", old, kTextFileBinary, true},
        {"/t/accents.txt", old, kTooManySpecialLetters, true},
        {"/t/empty.txt", empty, kTextFileEmpty, true},
        {"/t/unread.txt", old, kTextFileEmpty, false}, // bytes there, none read
        {"/t/locked.txt", old, kTextFileReadError, false},
        {"/t/gone.txt", old, kTextFileMissing, false},
        {"/t/recent.txt", recent, kLineModeCrLf, false},
        {"/t/touched.txt", touched, kLineModeCrLf, false},
    };
    {
        RunStore store(path, "key", std::chrono::seconds(2));
        for (const auto& c : cases) {
            TextFileType type;
            type.lineMode = c.result;
            store.Remember(c.file, c.stamp, type);
        }
        Lexicon lexicon;
        lexicon.StartRun();
        ASSERT_TRUE(store.Save(lexicon).ok());
    }
    RunStore next(path, "key", std::chrono::seconds(2));
    ASSERT_TRUE(next.Load());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TextFileType type;
        EXPECT_EQ(next.Recall(c.file, c.stamp, type), c.kept);
        if (c.kept) {
            EXPECT_EQ(type.lineMode, c.result);
        }
    }
    EXPECT_FALSE(RunStore(path, "another key", std::chrono::seconds(2)).Load());
}

} // namespace
} // namespace trovella
