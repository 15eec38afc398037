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
    for (int i = 0; i < 3000; ++i)
        text += "\"docs\\page" + std::to_string(i % 50) + ".htm\"\r\n";
    const std::string src = dir.Write("index.txt", text);

    testing::internal::CaptureStdout();
    EXPECT_EQ(Squeeze({src, dir / "index.sq"}), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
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
    EXPECT_FALSE(std::filesystem::exists(dir / "tmp.sq"));
    EXPECT_EQ(ReadAll(src), compressed);
}

TEST(SqueezeCommands, NegativeCodeExitsWithOneAndIsPrinted) {
    TempDir dir;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Squeeze({dir / "missing.txt", dir / "out.sq"}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-3\n");

    dir.Write("cut.sq", std::string("\x10\x00\x00\x00\x01\x02", 6)); // header says 16 bytes
    testing::internal::CaptureStdout();
    EXPECT_EQ(Unsqueeze({dir / "cut.sq", dir / "out.txt"}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-14\n");
}

} // namespace
} // namespace trovella::cli
