// trvl search as the front end calls it: standard output, standard error, exit status.

#include "cli/Commands.h"
#include "tests/cli/CommandCall.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace trovella::cli {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Runs the Search command through cli::Call, so each case gets its standard output, standard error
// and exit status back together as one Output.
Output Call(const Args& args) {
    return cli::Call(Search, args);
}

// A top folder of two files and its index, made with trvl index.
struct Indexed {
    // Declared first because top, out and index are built from dir in declaration order; moving it
    // below them would build the paths from an unmade folder.
    TempDir dir;
    std::string top = dir / "top";
    std::string out = dir / "out";
    // The path trvl index writes for --name proj into out; every test here reads or searches this
    // file directly.
    std::string index = out + "/proj_index.trvl";
    Indexed() {
        fs::create_directories(top);
        fs::create_directories(out);
        dir.Write("top/a.html", "<html><head><title>Caf&eacute; page</title></head>"
                                "<body>red fox and alpha</body></html>\r\n");
        dir.Write("top/b.txt", "Plain notes\r\nalpha beta\r\n");
        // The indexing run's messages are captured so they stay out of the test's output; standard
        // error is kept only to explain a non-zero status.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = Index({"--name", "proj", "--title", "T", "--top", top, "--out", out,
                                  "--min-size", "0", "--quiet"});
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 0) << err;
    }
    // The block search prints for one found file: the shown title, the full path under top, then a
    // blank line. For example, Listed("\"Plain notes\"", "b.txt") gives "\"Plain notes\"\n" + top
    // + "/b.txt\n\n".
    std::string Listed(const std::string& shown, const std::string& file) const {
        return shown + "\n" + top + "/" + file + "\n\n";
    }
};

// The HTML file is shown by its title with the entity turned into UTF-8 é, and the text file by
// its first line in quotes. Without --type, both words are needed, so "alpha beta" finds only
// b.txt. A phrase must keep its word order. Finding nothing exits 1. With --file, a name relative
// to top or a full path gets Found or Not found instead of the count.
TEST(SearchCommand, PrintsTheResultsBoxThenTheCount) {
    Indexed t;
    const std::string label = "Number of files found with matches: ";
    const struct {
        Args options;
        int status;
        std::string out;
    } cases[] = {
        {{"--type", "any", "--", "alpha"},
         0,
         t.Listed("Caf\xC3\xA9 page", "a.html") + t.Listed("\"Plain notes\"", "b.txt") + label +
             "2\n"},
        {{"alpha", "beta"}, 0, t.Listed("\"Plain notes\"", "b.txt") + label + "1\n"},
        {{"--type", "phrase", "red", "fox"},
         0,
         t.Listed("Caf\xC3\xA9 page", "a.html") + label + "1\n"},
        {{"--type", "phrase", "fox", "red"}, 1, "No file contains that phrase.\n" + label + "0\n"},
        {{"zulu"}, 1, "No file contains all the search words.\n" + label + "0\n"},
        {{"--file", "b.txt", "--type", "any", "red"},
         1,
         "The file does not contain any of the search words.\nNot found\n"},
        {{"--file", t.top + "/b.txt", "--sort", "beta"},
         0,
         t.Listed("\"Plain notes\"", "b.txt") + "Found\n"},
    };
    for (const auto& c : cases) {
        // Every case starts from the same index and top folder, and the case's options follow
        // them.
        Args args = {t.index, "--top", t.top};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // The trace names the case by its last argument, which here is always a search word.
        SCOPED_TRACE(args.back());
        const Output o = Call(args);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(o.out, c.out);
        // Standard error stays empty even when nothing is found and the status is 1.
        EXPECT_EQ(o.err, "");
    }
}

TEST(SearchCommand, Reports) {
    Indexed t;
    // HTML: the page is written where asked and its path printed after the count.
    const std::string page = t.dir / "report.htm";
    Output o = Call({t.index, "--top", t.top, "--report", "html=" + page, "--", "alpha"});
    EXPECT_EQ(o.status, 0) << o.err;
    // Takes the last page.size() + 1 characters, so the page path must be the whole last line.
    EXPECT_EQ(o.out.substr(o.out.size() - page.size() - 1), page + "\n");
    const std::string html = test::ReadAll(page);
    EXPECT_EQ(html.substr(0, 14), "<html><head>\r\n");
    EXPECT_NE(html.find("<b>alpha</b>"), std::string::npos);

    // Text: the report follows the count, without the bold markers.
    o = Call({t.index, "--top", t.top, "--report", "text", "--", "alpha"});
    EXPECT_EQ(o.status, 0) << o.err;
    // The header line "\nSearch word: alpha\n" is 20 characters long, so the next search starts
    // just past it and finds the word in the report body.
    const std::size_t report = o.out.find("\nSearch word: alpha\n");
    ASSERT_NE(report, std::string::npos) << o.out;
    EXPECT_NE(o.out.find("alpha", report + 20), std::string::npos);
    EXPECT_EQ(o.out.find("<b>"), std::string::npos);
    EXPECT_NE(o.out.find("All occurrences are displayed."), std::string::npos);

    // A relative top folder is made absolute: the page's file: links must lead to the files.
    const fs::path here = fs::current_path();
    // With the working folder set to the temp dir, "top" names the same folder as t.top, which the
    // link check below depends on.
    fs::current_path(t.dir.path());
    o = Call({t.index, "--top", "top", "--report", "html=" + page, "--", "alpha"});
    // Restored right after the call, before any check, so the later tests run from the original
    // working folder.
    fs::current_path(here);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(test::ReadAll(page).find("href=\"file://" + t.top + "/a.html\""), std::string::npos);
}

// Each case must exit 2, write nothing to standard output, and start its standard error with
// errStart. An empty errStart marks a case that has to succeed.
TEST(SearchCommand, ErrorsExitWithTwo) {
    Indexed t;
    const struct {
        Args args;
        std::string errStart;
    } cases[] = {
        {{t.index, "alpha"}, "trvl: --top is required\nusage: trvl search"},
        {{t.index, "--top", t.top}, "trvl: no search words given\n"},
        {{"--top", t.top}, "trvl: no index file given\n"},
        {{t.index, "--top", t.top, "--type", "most", "alpha"},
         "trvl: --type takes any, all or phrase, not 'most'"},
        {{t.index, "--top", t.top, "--extract-size", "0", "alpha"},
         "trvl: --extract-size takes a digit from 1 to 9, not '0'"},
        {{t.index, "--top", t.top, "--report", "pdf", "alpha"}, "trvl: --report needs html"},
        {{t.index, "--top", t.top, "--extracts", "many", "alpha"},
         "trvl: --extracts takes a number of extracts per file from 1 to 9999, not 'many'\n"},
        {{t.out + "/none_index.trvl", "--top", t.top, "alpha"}, "Index file not found.\n"},
        {{t.index, "--top", t.out, "alpha"},
         "No indexed file occurs in the top folder or any subfolder.\n\nThere seems"},
        {{t.index, "--top", t.top, "--type", "any", "alp*"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errStart);
        const Output o = Call(c.args);
        // Only the last case takes this branch: "alp*" with --type any.
        if (c.errStart.empty()) {
            // A stem is fine for "Any word".
            EXPECT_EQ(o.status, 0) << o.err;
            continue;
        }
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err.substr(0, c.errStart.size()), c.errStart);
    }
    // Words that need another search type are refused: the type given stays, and the
    // message says that the search was not run rather than that the type is changed.
    const struct {
        Args options;
        std::string err;
    } refused[] = {
        {{"alp*"},
         "Stems in search words are permitted only in 'Any word' searches.\nThe search was "
         "not run: search with the type 'Any word' to use stems.\n"},
        {{"--type", "any", "red-fox"},
         "Hyphenated words are permitted only in 'Exact phrase' searches.\nThe search was not "
         "run: search with the type 'Exact phrase' to use hyphenated words.\n"},
    };
    for (const auto& c : refused) {
        // Adding --json must not change the refusal: standard output stays empty and the message
        // is exact.
        Args args = {t.index, "--top", t.top, "--json"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Output o = Call(args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, c.err);
    }
}

TEST(SearchCommand, AnIndexThatCannotBeReadGivesTheSameStatusAsInList) {
    Indexed t;
    const std::string whole = test::ReadAll(t.index);
    // A longer file makes the half-length copy below a true cut inside the index rather than an
    // empty file.
    ASSERT_GT(whole.size(), 8u);
    const struct {
        const char* what;
        std::string index;
    } cases[] = {
        {"missing", t.out + "/none_index.trvl"},
        {"cut short", t.dir.Write("cut_index.trvl", whole.substr(0, whole.size() / 2))},
        {"not compressed", t.dir.Write("text_index.trvl", "just some words\r\n")},
        {"a folder", (fs::create_directories(t.dir / "dir_index.trvl"), t.dir / "dir_index.trvl")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Output search = Call({c.index, "--top", t.top, "alpha"});
        // List returns only a status and writes to the real streams, so its output is captured
        // here by hand.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int list = List({c.index});
        const std::string listOut = testing::internal::GetCapturedStdout();
        const std::string listErr = testing::internal::GetCapturedStderr();
        // 2: the command cannot run; 1 would read as "nothing found" in a script.
        EXPECT_EQ(search.status, 2);
        EXPECT_EQ(list, 2);
        // Neither command may write anything to standard output when the index cannot be read.
        EXPECT_EQ(search.out + listOut, "");
        EXPECT_NE(search.err, "");
        EXPECT_NE(listErr, "");
    }
}

// Something other than a file in the index file's place is named for what it is, by
// search, list and verify alike, and never read (a FIFO would hold a reader forever).
TEST(SearchCommand, WhatLiesWhereTheIndexShouldBeIsNamed) {
    Indexed t;
    const std::string fifo = t.dir / "fifo_index.trvl";
    // Mode 0600 leaves the pipe readable by this test only; no writer ever opens it, so reading it
    // would block.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = t.dir / "dir_index.trvl";
    fs::create_directories(folder);
    const std::string device = t.dir / "null_index.trvl";
    // The link resolves to a character device, which the message must name as the target's kind,
    // not as a link.
    fs::create_symlink("/dev/null", device);
    const struct {
        std::string index, kind;
    } cases[] = {
        {fifo, "a named pipe (FIFO)"},
        {folder, "a folder"},
        {device, "a character device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string text =
            "The index file " + c.index + " is " + c.kind + ", not a regular file.\n";
        const Output search = Call({c.index, "--top", t.top, "alpha"});
        EXPECT_EQ(search.status, 2);
        EXPECT_EQ(search.err, text);
        const Output list = cli::Call(List, {c.index});
        EXPECT_EQ(list.status, 2);
        // List may add more after the sentence, so only its start is compared.
        EXPECT_EQ(list.err.substr(0, text.size()), text);
        const Output verify = cli::Call(Verify, {c.index});
        // Verify exits 1 here, not 2, and puts the same sentence behind the "trvl: " prefix.
        EXPECT_EQ(verify.status, 1);
        EXPECT_EQ(verify.err, "trvl: " + text);
    }
}

} // namespace
} // namespace trovella::cli
