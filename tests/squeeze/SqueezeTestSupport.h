#pragma once
// Helpers for the squeeze tests: the library bound as the program binds it, a fresh
// set of buffers per test, data generators, a code packer for hand-made LZW blocks
// and an independent reference encoder.

#include "base/SqueezeBinding.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace trovella::test {

// Binds the library from the program's folder once; each test starts with alb and
// ends with dalb, and works in its own temporary folder.
class SqueezeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Writes bytes to a file in the test's folder and returns its path.
    std::string File(const std::string& name, const std::string& bytes) const {
        return dir.Write(name, bytes);
    }
    // cf of bytes; the compressed file's content in packed, cf's result returned.
    int32_t Compress(const std::string& bytes, std::string& packed);
    // dcf of packed bytes; the decompressed content in plain, dcf's result returned.
    int32_t Decompress(const std::string& packed, std::string& plain);

    static const SqueezeApi* api;
    TempDir dir;
};

// A 32-bit signed block header, little-endian.
std::string Header(int32_t h);

// 12-bit codes packed most significant bit first; a last partial byte is padded with
// zero bits.
std::string PackCodes(const std::vector<unsigned>& codes);

// n bytes drawn uniformly from alphabet (all 256 byte values when empty).
std::string RandomBytes(size_t n, uint32_t seed, const std::string& alphabet = "");

// n bytes that look like an index text: quoted paths, "word",id lines and rows of
// comma-separated numbers, with CR LF line ends.
std::string IndexLikeText(size_t n, uint32_t seed);

// The compressed file for plain, computed with the three tables, the hash and the bit
// buffer exactly as the codec is described, independently of the library.
std::string ReferenceCompress(const std::string& plain);

} // namespace trovella::test
