// The words of files taken out on worker threads or on the run's own thread: a stop
// ends the reading of a long file at its next line, wherever it is read.

#include "indexing/FileExtraction.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace trovella {
namespace {

using test::ScriptedHost;
using test::TempDir;

// A file of many lines, each with a few words.
std::string LongFile(const TempDir& dir, int lines) {
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 32);
    for (int i = 0; i < lines; ++i) {
        std::string word = "w";
        for (int n = i % 1000; n > 0; n /= 26)
            word += static_cast<char>('a' + n % 26);
        text += "alpha beta gamma " + word + "\r\n";
    }
    return dir.Write("long.txt", text);
}

TEST(FileExtraction, AStopEndsAFileReadOnTheRunsThread) {
    TempDir dir;
    const std::string path = LongFile(dir, 1000);
    FileExtraction extraction(CommonWords(), false, 1);
    TextFileType type;
    type.lineMode = kLineModeCrLf;

    ScriptedHost host;
    RunControl control;
    const ExtractedFile whole = extraction.ExtractNow(path, type, host, control);
    ASSERT_TRUE(whole.status.ok());
    EXPECT_GT(whole.WordCount(), 900u);
    EXPECT_GT(host.yields, 0); // the window lived during the reading

    // Stop pressed while the file is read: the reading ends at the next line.
    ScriptedHost stopping;
    RunControl stop;
    stopping.onYield = [&] { stop.stop = true; };
    const ExtractedFile part = extraction.ExtractNow(path, type, stopping, stop);
    EXPECT_LT(part.WordCount(), 10u);
}

TEST(FileExtraction, WorkersStopAtTheNextLineWhenTheExtractionGoes) {
    TempDir dir;
    const std::string path = LongFile(dir, 2000000); // some 60 MB
    TextFileType type;
    type.lineMode = kLineModeCrLf;
    using Clock = std::chrono::steady_clock;

    // The whole file, read by a worker.
    Clock::time_point start = Clock::now();
    {
        FileExtraction extraction(CommonWords(), false, 1);
        const auto read = extraction.Take(extraction.Add(path, type), [] { return true; });
        ASSERT_TRUE(read && read->status.ok());
    }
    const auto whole = Clock::now() - start;

    // The run stops while the worker reads it: the extraction goes at once, without
    // waiting for the rest of the file.
    std::chrono::steady_clock::duration stopped{};
    {
        FileExtraction extraction(CommonWords(), false, 1);
        extraction.Add(path, type);
        std::this_thread::sleep_for(whole / 8); // well into the file
        start = Clock::now();
    }
    stopped = Clock::now() - start;
    EXPECT_LT(stopped * 4, whole);
}

} // namespace
} // namespace trovella
