// The block format and the LZW stream, byte for byte, and round trips.
#include "tests/squeeze/SqueezeTestSupport.h"

#include <cstring>

namespace trovella::test {
namespace {

std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

using SqueezeFormat = SqueezeTest;

// 40 x 'a' gives the codes 97, 256..262 (strings of 2..8 letters, 36 letters in all),
// 258 (the last 4), then 4095 and 0: 11 codes, 132 bits, of which 16 whole bytes are
// written. Worked out by hand from the code stream.
TEST_F(SqueezeFormat, GoldenRepeatedLetter) {
    std::string packed;
    EXPECT_EQ(Compress(std::string(40, 'a'), packed), 20);
    EXPECT_EQ(packed, FromHex("10000000"
                              "06110010110210310410510610"
                              "2fff00"));
    EXPECT_EQ(packed, ReferenceCompress(std::string(40, 'a')));
}

// A short text with repeats, 100 bytes into 91. The codes, checked by hand: the 13
// letters of "to be or not " (defining 256 "to" .. 267 "t "), 32 (defining 268 " t"),
// 256 "to", 258 " b", 101 'e', 44 ',', 268 " t", 257 "o ", ... and at the end 4095, 0.
TEST_F(SqueezeFormat, GoldenShortText) {
    const std::string text = "to be or not to be, to be or not to be, that is the question; "
                             "to be or not to be, to be or not to be";
    const std::string golden =
        FromHex("5b000000"
                "07406f02006206502006f07202006e06f07402010010206502c10c10110310510710910b10d103110"
                "07406806110b06907310c06810407107506507307406906f06e03b11110e11410810a12d11913210"
                "4106130117112065fff00");
    std::string packed, plain;
    EXPECT_EQ(Compress(text, packed), 95);
    EXPECT_EQ(packed, golden);
    EXPECT_EQ(packed, ReferenceCompress(text));
    EXPECT_EQ(Decompress(packed, plain), static_cast<int32_t>(text.size()));
    EXPECT_EQ(plain, text);
}

// The block layouts the format's edge cases call for.
TEST_F(SqueezeFormat, BlockLayouts) {
    const std::string random = RandomBytes(20480, 7);
    const std::string text = IndexLikeText(40000, 3);
    struct Case {
        const char* name;
        std::string plain;
        std::vector<int32_t> headers; // expected, in order; positive = packed
    };
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"one byte", "x", {-1}},
        {"random block", random, {-20480}},
        {"one letter over a block", std::string(20481, 'a'), {0, -1}},
        {"text of two blocks", text, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string packed, plain;
        const int32_t r = Compress(c.plain, packed);
        EXPECT_EQ(r, static_cast<int32_t>(packed.size()));
        EXPECT_EQ(packed, ReferenceCompress(c.plain));
        // Walk the blocks: each header is followed by exactly |h| bytes.
        size_t at = 0;
        for (int32_t expected : c.headers) {
            ASSERT_LE(at + 4, packed.size());
            int32_t h = 0;
            std::memcpy(&h, packed.data() + at, 4);
            if (expected < 0)
                EXPECT_EQ(h, expected);
            else
                EXPECT_GT(h, 0);
            at += 4 + static_cast<size_t>(h < 0 ? -h : h);
        }
        EXPECT_EQ(at, packed.size());
        EXPECT_EQ(Decompress(packed, plain), static_cast<int32_t>(c.plain.size()));
        EXPECT_EQ(plain, c.plain);
    }
    // A stored block holds the source bytes unchanged.
    std::string packed;
    Compress("x", packed);
    EXPECT_EQ(packed, Header(-1) + "x");
    Compress(random, packed);
    EXPECT_EQ(packed.substr(4), random);
}

// The library against the reference encoder, and back, for data that packs well, badly
// and not at all, at sizes around the block boundary. Text and small alphabets fill the
// code table, so the frozen table is covered as well.
TEST_F(SqueezeFormat, MatchesReferenceAndRoundTrips) {
    const size_t sizes[] = {0,     1,     2,     3,     4,     5,     17,     1000,  20479,
                            20480, 20481, 40959, 40960, 40961, 61439, 100000, 123457};
    for (size_t n : sizes) {
        const std::vector<std::pair<const char*, std::string>> inputs = {
            {"random", RandomBytes(n, static_cast<uint32_t>(n))},
            {"four letters", RandomBytes(n, static_cast<uint32_t>(n) + 1, "acgt")},
            {"sixteen letters", RandomBytes(n, static_cast<uint32_t>(n) + 2, "abcdefghijklmnop")},
            {"index text", IndexLikeText(n, static_cast<uint32_t>(n))},
            {"zeros", std::string(n, '\0')},
        };
        for (const auto& [kind, data] : inputs) {
            SCOPED_TRACE(std::string(kind) + " of " + std::to_string(n));
            std::string packed, plain;
            const int32_t r = Compress(data, packed);
            EXPECT_EQ(r, static_cast<int32_t>(packed.size()));
            EXPECT_EQ(packed, ReferenceCompress(data));
            EXPECT_EQ(Decompress(packed, plain), static_cast<int32_t>(n));
            EXPECT_EQ(plain, data);
        }
    }
}

// Hand-made streams that the encoder does produce: a code defined by its own use, and
// bytes after the end code (the encoder's padding) that the decoder must ignore.
TEST_F(SqueezeFormat, DecodesHandMadeStreams) {
    struct Case {
        const char* name;
        std::vector<unsigned> codes;
        std::string tail;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"code used as it is defined", {97, 256, 4095, 0}, "", "aaa"},
        {"bytes after the end code", {98, 4095, 0}, "xyz", "b"},
        {"chain of definitions", {116, 111, 256, 258, 4095}, "", "tototot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = PackCodes(c.codes) + c.tail;
        std::string plain;
        EXPECT_EQ(Decompress(Header(static_cast<int32_t>(data.size())) + data, plain),
                  static_cast<int32_t>(c.expected.size()));
        EXPECT_EQ(plain, c.expected);
    }
}

} // namespace
} // namespace trovella::test
