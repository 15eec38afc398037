#include "text/LineReader.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

namespace trovella {
namespace {

using Lines = std::vector<std::string>;

Lines ReadLines(const std::string& path, bool lfEndsLine, std::size_t chunk,
                std::size_t keep = LineReader::kNoLimit) {
    LineReader reader(lfEndsLine, keep, chunk);
    EXPECT_EQ(reader.Open(path).message(), "");
    Lines lines;
    std::string line;
    while (reader.Next(line))
        lines.push_back(line);
    EXPECT_EQ(reader.status().message(), "");
    return lines;
}

TEST(LineReader, LineEndsAtEveryChunkSize) {
    struct Case {
        std::string bytes;
        bool lf;
        Lines want;
    };
    const std::vector<Case> cases = {
        {"a\r\nb", false, {"a", "b"}},
        {"a\rb\r", false, {"a", "b"}},
        {"a\nb\n", false, {"a\nb\n"}},
        {"a\r\n", false, {"a"}},
        {"", false, {}},
        {"\r\n", false, {""}},
        {"a\r\r\nb", false, {"a", "", "b"}},
        {"a\n\rb", false, {"a\n", "b"}},
        {"a\nb\n", true, {"a", "b"}},
        {"a\r\nb\rc\nd", true, {"a", "b", "c", "d"}},
        {"\n\n", true, {"", ""}},
        {std::string("x\0y\r\n\0", 6), false, {std::string("x\0y", 3), std::string("\0", 1)}},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        std::string path = dir.Write("f.txt", c.bytes);
        for (std::size_t chunk : {1, 2, 3, 4096})
            EXPECT_EQ(ReadLines(path, c.lf, chunk), c.want) << c.bytes << " chunk " << chunk;
    }
}

// The lines a reader must give, worked out without chunks: CR LF and a lone CR end a
// line in either mode, a lone LF only in LF mode.
Lines ExpectedLines(const std::string& bytes, bool lfEndsLine) {
    Lines lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || (c == '\n' && lfEndsLine)) {
            lines.push_back(line);
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            continue;
        }
        line += c;
        open = true;
    }
    if (open)
        lines.push_back(line);
    return lines;
}

// Every line end at every position relative to the read buffer (16 bytes, the smallest
// the reader takes): a CR LF split between two reads is one line end, never a line end
// and then a line starting with LF (or an extra empty line).
TEST(LineReader, LineEndsAtEveryPositionOfTheBuffer) {
    test::TempDir dir;
    for (const std::string end : {"\r\n", "\r", "\n", "\r\r\n", "\n\r"}) {
        for (std::size_t prefix = 0; prefix <= 40; ++prefix) {
            const std::string bytes =
                std::string(prefix, 'x') + end + "title" + end + std::string(prefix % 7, 'y');
            const std::string path = dir.Write("f.txt", bytes);
            for (const bool lf : {false, true})
                for (const std::size_t chunk : {16, 17})
                    EXPECT_EQ(ReadLines(path, lf, chunk), ExpectedLines(bytes, lf))
                        << "prefix " << prefix << " chunk " << chunk << (lf ? " LF" : " CR");
        }
    }
}

TEST(LineReader, CutsLongLinesAndSkipsTheirRest) {
    test::TempDir dir;
    std::string path = dir.Write("f.txt", "abcdef\r\nxy\r\nlonger\r");
    for (std::size_t chunk : {1, 3, 4096})
        EXPECT_EQ(ReadLines(path, false, chunk, 3), (Lines{"abc", "xy", "lon"}));

    LineReader reader(false, 3);
    ASSERT_EQ(reader.Open(path).message(), "");
    std::string line;
    ASSERT_TRUE(reader.Next(line));
    EXPECT_TRUE(reader.Truncated());
    ASSERT_TRUE(reader.Next(line));
    EXPECT_FALSE(reader.Truncated());
}

TEST(LineReader, ReportsOpenAndReadErrors) {
    test::TempDir dir;
    LineReader reader;
    const Status missing = reader.Open(dir / "missing.txt");
    EXPECT_EQ(missing.message(), "No such file or directory");
    EXPECT_EQ(missing.code(), StatusCode::kIoError);
    std::string line;
    EXPECT_FALSE(reader.Next(line));

    EXPECT_EQ(reader.Open(dir.path().string()).message(), "Is a directory");
    EXPECT_FALSE(reader.Next(line));

    // A FIFO put where a file was reads as an empty file at once instead of waiting for a
    // writer that never comes; so does a device.
    const std::string fifo = dir / "pipe.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& special : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(special);
        EXPECT_EQ(reader.Open(special).message(), "");
        EXPECT_FALSE(reader.Next(line));
        EXPECT_EQ(reader.status().message(), "");
    }
}

} // namespace
} // namespace trovella
