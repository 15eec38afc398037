/*
 * Tests the listing of indexed files and the list command that prints it. By folder, the listing
 * keeps the index's order and starts a new group with a blank line whenever a path's folder
 * differs from the one before. Alphabetically, it sorts the paths. A single indexed file yields
 * only a message. The command writes a listing to stdout with status 0, or writes an error to
 * stderr with status 2.
 */
#include "search/FileListing.h"

#include "cli/Commands.h"
#include "tests/search/SearchIndexFixture.h"
#include "tests/support/IndexOfParts.h"

#include <gtest/gtest.h>

namespace trovella {
namespace {

using test::Lines;
using test::ScriptedHost;
using test::SearchIndexFolder;

// Heads every listing's text. The command prints it with "\n" line endings, where ListingText uses
// "\r\n".
const std::string kNotice = "The file(path)s given below are relative to the top folder at the "
                            "time the index file was created.  Be sure to set the top folder to "
                            "the one currently containing the files to be searched.";

LoadedIndex IndexOf(const std::vector<std::string>& files) {
    return test::IndexOfParts(files);
}

// Three files in two folders, in index order; byte order would put "Misc" first.
const std::vector<std::string> kThreeFiles = {"docs/c.txt", "docs/B.txt", "Misc/a.txt"};

// The alphabetical case shows that sorting ignores case. Byte order would put "Misc/a.txt" first
// because 'M' is below 'd', yet it comes last.
TEST(FileListing, ByFolderAndAlphabetically) {
    struct Case {
        ListOrder order;
        std::string caption, text;
    };
    const std::vector<Case> cases = {
        {ListOrder::ByFolder, "Listing by folder of the filepaths of the 3 indexed files",
         kNotice + "\r\n\r\ndocs/c.txt\r\ndocs/B.txt\r\n\r\nMisc/a.txt\r\n\r\nThat's all."},
        {ListOrder::Alphabetically, "Alphabetical listing of the filepaths of the 3 indexed files",
         kNotice + "\r\n\r\ndocs/B.txt\r\ndocs/c.txt\r\nMisc/a.txt\r\n\r\nThat's all."},
    };
    const LoadedIndex index = IndexOf(kThreeFiles);
    for (const Case& c : cases) {
        const FileListing listing = ListIndexedFiles(index, c.order);
        EXPECT_EQ(listing.message, "");
        EXPECT_EQ(listing.caption, c.caption);
        EXPECT_EQ(ListingText(listing), c.text);
    }
    // Listing must not reorder the loaded index: the index's file list is still in its original
    // order after both listings.
    EXPECT_EQ(index.Files(), kThreeFiles); // the listing sorts its own copy
}

// A group is the whole folder part of a path, taken in index order. "a/x.txt" and "a/b/y.txt" fall
// in different groups. "a/w.txt" starts a new group rather than rejoining the earlier "a" group.
TEST(FileListing, FoldersAreWholePathPrefixes) {
    FileListing listing = ListIndexedFiles(
        IndexOf({"top.txt", "a/x.txt", "a/b/y.txt", "a/b/z.txt", "a/w.txt", "top2.txt"}),
        ListOrder::ByFolder);
    EXPECT_EQ(ListingLines(listing),
              (std::vector<std::string>{"top.txt", "", "a/x.txt", "", "a/b/y.txt", "a/b/z.txt", "",
                                        "a/w.txt", "", "top2.txt"}));
}

// With one file there is nothing to list: only the message is set, and the caption and file list
// stay empty.
TEST(FileListing, OneFileIsOnlyAMessage) {
    const FileListing listing = ListIndexedFiles(IndexOf({"docs/only.txt"}), ListOrder::ByFolder);
    EXPECT_EQ(listing.message, "Only one file was indexed:\r\ndocs/only.txt");
    EXPECT_EQ(listing.caption, "");
    EXPECT_TRUE(listing.files.empty());

    ScriptedHost host;
    ShowCannotListIndexedFiles(host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "Cannot list the files which were indexed\r\nbecause the index file could not "
              "be read.");
    EXPECT_EQ(host.messages[0].title, "List indexed files");
    EXPECT_EQ(host.messages[0].icon, MsgIcon::Exclamation);
}

struct Output {
    int status;
    std::string out, err;
};

// Runs the command with stdout and stderr both captured, returning the exit status and everything
// each stream received.
Output CallList(const cli::Args& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = cli::List(args);
    std::string out = testing::internal::GetCapturedStdout();
    return {status, out, testing::internal::GetCapturedStderr()};
}

TEST(ListCommand, PrintsTheListingOrFails) {
    SearchIndexFolder folder;
    std::string text;
    for (const std::string& f : kThreeFiles)
        text += Lines({"\"" + f + "\""});
    // Each indexed path is written quoted on a line of its own, then the end-of-list marker and a
    // one-word lexicon.
    text += Lines({"\"End of file list\"", "0,\"T\"", "670,\"End of lexicon\""});
    const std::string index = folder.WriteIndex("p_index.trvl", text);
    const std::string oneFile = folder.WriteIndex(
        "one_index.trvl",
        Lines({"\"only.txt\"", "\"End of file list\"", "0,\"T\"", "670,\"End of lexicon\""}));
    // On the command line, a blank line follows the caption and another follows the notice.
    const std::string notice = kNotice + "\n\n";
    struct Case {
        cli::Args args;
        int status;
        std::string out, errStart;
    };
    const std::vector<Case> cases = {
        {{index, "--by-folder"},
         0,
         "Listing by folder of the filepaths of the 3 indexed files\n\n" + notice +
             "docs/c.txt\ndocs/B.txt\n\nMisc/a.txt\n\nThat's all.\n",
         ""},
        {{index},
         0,
         "Alphabetical listing of the filepaths of the 3 indexed files\n\n" + notice +
             "docs/B.txt\ndocs/c.txt\nMisc/a.txt\n\nThat's all.\n",
         ""},
        {{oneFile}, 0, "Only one file was indexed:\nonly.txt\n", ""},
        {{folder.Path("none_index.trvl")}, 2, "", "The index file does not exist.\nPerhaps"},
        {{folder.Path("notes.txt")}, 2, "", "Index file names must end in '_index.trvl'."},
        {{}, 2, "", "trvl: no index file given\nusage: trvl list INDEX [--by-folder]"},
        {{index, index}, 2, "", "trvl: one index file only, not '" + index + "'\nusage:"},
        {{index, "--sorted"}, 2, "", "trvl: unknown option '--sorted'\nusage:"},
    };
    for (const Case& c : cases) {
        const Output o = CallList(c.args);
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.out, c.out);
        // Only the start of stderr is compared, so longer messages such as usage text or advice
        // can follow the expected prefix.
        EXPECT_EQ(o.err.substr(0, c.errStart.size()), c.errStart);
    }
    // No text copies may be left in the folder after all the command's runs, whether they
    // succeeded or failed.
    EXPECT_EQ(folder.TextCopiesLeft(), 0u);
}

} // namespace
} // namespace trovella
