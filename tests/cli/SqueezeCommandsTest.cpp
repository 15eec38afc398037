/*
 * Exercises the squeeze and unsqueeze commands through their int-returning entry points. Usage
 * errors exit 2. A squeezed file unsqueezes back byte for byte, and squeeze prints the compressed
 * size. With --replace, the compressed bytes take the source's place and no destination file is
 * left behind. Each failure exits 1, writes nothing to standard output, and writes one sentence to
 * standard error that names the file and a negative result number.
 */
#include "cli/Commands.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace trovella::cli {
namespace {

using test::ReadAll;
using test::TempDir;

TEST(SqueezeCommands, UsageErrorsExitWithTwo) {
    EXPECT_EQ(Squeeze({}), 2);
    EXPECT_EQ(Squeeze({"only-one"}), 2);
    EXPECT_EQ(Unsqueeze({"a", "b", "--replace"}), 2); // unsqueeze takes no replace flag
}

TEST(SqueezeCommands, RoundTripAndReplace) {
    TempDir dir;
    std::string text;
    // 3000 lines cycle through 50 quoted names, which gives a long and highly repetitive text.
    for (int i = 0; i < 3000; ++i)
        text += "\"docs\\page" + std::to_string(i % 50) + ".htm\"\r\n";
    const std::string src = dir.Write("index.txt", text);

    testing::internal::CaptureStdout();
    EXPECT_EQ(Squeeze({src, dir / "index.sq"}), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    // std::stol reads the leading number of what squeeze printed, and that number must equal the
    // compressed file's size on disk.
    EXPECT_EQ(std::stol(printed), static_cast<long>(std::filesystem::file_size(dir / "index.sq")));

    testing::internal::CaptureStdout();
    EXPECT_EQ(Unsqueeze({dir / "index.sq", dir / "back.txt"}), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadAll(dir / "back.txt"), text);

    // With --replace the compressed bytes take the source's place.
    const std::string compressed = ReadAll(dir / "index.sq");
    testing::internal::CaptureStdout();
    EXPECT_EQ(Squeeze({src, dir / "tmp.sq", "--replace"}), 0);
    testing::internal::GetCapturedStdout();
    // The destination named with --replace must not exist after the run.
    EXPECT_FALSE(std::filesystem::exists(dir / "tmp.sq"));
    EXPECT_EQ(ReadAll(src), compressed);
}

TEST(SqueezeCommands, FailureIsASentenceNamingTheFileAndItsCode) {
    TempDir dir;
    const std::string text = dir.Write("text.txt", "some text\r\n");
    // Short hand-made inputs, one for each kind of bad block that unsqueeze names below.
    const std::string cut = dir.Write("cut.sq", std::string("\x10\x00\x00\x00\x01\x02", 6));
    const std::string noData = dir.Write("nodata.sq", std::string("\x00\x00\x00\x00", 4));
    const std::string corrupt = dir.Write("corrupt.sq", std::string("\x00\x60\x00\x00", 4));
    const std::string missing = dir / "missing.txt";
    const std::string noFolder = dir / "no/such/folder/out";
    const struct {
        int (*command)(const Args&);
        Args args;
        std::string err;
    } cases[] = {
        {Squeeze,
         {missing, dir / "out.sq"},
         "trvl: cannot open the source file " + missing + " (result -3).\n"},
        {Squeeze,
         {text, noFolder},
         "trvl: cannot create the destination file " + noFolder + " (result -4).\n"},
        {Squeeze,
         {text, text},
         "trvl: the destination file " + text + " is the source file (result -4).\n"},
        {Squeeze,
         {dir.path().string(), dir / "out.sq"},
         "trvl: cannot read the source file " + dir.path().string() + " (result -5).\n"},
        {Unsqueeze,
         {cut, dir / "out.txt"},
         "trvl: the source file " + cut + " ends inside a block: it is cut short (result -14).\n"},
        {Unsqueeze,
         {noData, dir / "out.txt"},
         "trvl: the source file " + noData + " holds a block header without data (result -13).\n"},
        {Unsqueeze,
         {corrupt, dir / "out.txt"},
         "trvl: the source file " + corrupt +
             " is corrupt: it holds a block that squeeze cannot have written (result -11).\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // Each failure exits 1, not 2, because these are runtime failures and not usage errors.
        EXPECT_EQ(c.command(c.args), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    }
    // Squeezing text onto itself was refused, so the source is left untouched.
    EXPECT_EQ(ReadAll(text), "some text\r\n");
}

} // namespace
} // namespace trovella::cli
