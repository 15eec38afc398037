/*
 * Shared fixture and helpers for the squeeze tests. The fixture binds the library once per suite,
 * allocates its buffers before each test and frees them after. Compress and Decompress run the
 * library on files in the test folder and read back what it wrote. Header and PackCodes build
 * hand-made streams, RandomBytes and IndexLikeText make inputs repeatable by seed, and
 * ReferenceCompress is a separate encoder whose output the library must match byte for byte.
 */
#include "tests/squeeze/SqueezeTestSupport.h"

#include <optional>
#include <random>

namespace trovella::test {

// Shared by every test in the suite; it stays null if binding failed.
const SqueezeApi* SqueezeTest::api = nullptr;

void SqueezeTest::SetUpTestSuite() {
    const Status bound = BindSqueeze(api);
    // The check is on api rather than on the status, and the status message explains a failure.
    ASSERT_NE(api, nullptr) << bound.message();
}

void SqueezeTest::SetUp() {
    ASSERT_NE(api, nullptr);
    // Each test starts with allocated buffers; TearDown's dalb keeps the next test from inheriting
    // them.
    ASSERT_EQ(api->alb(), 19191);
}

void SqueezeTest::TearDown() {
    if (api)
        api->dalb();
}

// Returns the library's code, a size or a negative error, while packed holds whatever destination
// file exists afterwards.
int32_t SqueezeTest::Compress(const std::string& bytes, std::string& packed) {
    const std::string src = File("plain", bytes), dst = dir / "packed";
    const int32_t r = api->cf(src.c_str(), dst.c_str(), 0);
    packed = ReadAll(dst);
    return r;
}

int32_t SqueezeTest::Decompress(const std::string& packed, std::string& plain) {
    const std::string src = File("packed", packed), dst = dir / "plain";
    const int32_t r = api->dcf(src.c_str(), dst.c_str(), 0);
    plain = ReadAll(dst);
    return r;
}

// Little-endian two's complement, so -1 gives FF FF FF FF and 20 gives 14 00 00 00; the sign tells
// a stored block from a packed one.
std::string Header(int32_t h) {
    const auto u = static_cast<uint32_t>(h);
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[static_cast<size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return s;
}

// Packs 12-bit codes most significant bit first, with zero padding; 97 then 256 give 06 11 00.
std::string PackCodes(const std::vector<unsigned>& codes) {
    std::string out;
    uint32_t acc = 0;
    int count = 0;
    for (unsigned code : codes) {
        acc = (acc << 12) | (code & 0xFFF);
        count += 12;
        while (count >= 8) {
            out.push_back(static_cast<char>((acc >> (count - 8)) & 0xFF));
            count -= 8;
        }
        // Keeps only the bits not yet written, so acc stays below 2^20.
        acc &= (1u << count) - 1;
    }
    if (count > 0)
        out.push_back(static_cast<char>((acc << (8 - count)) & 0xFF));
    return out;
}

std::string RandomBytes(size_t n, uint32_t seed, const std::string& alphabet) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = alphabet.empty() ? static_cast<char>(rng() & 0xFF) : alphabet[rng() % alphabet.size()];
    return s;
}

// Quoted paths, quoted word pairs with a number, and lines of twelve numbers, all CRLF-ended, then
// cut to exactly n bytes.
std::string IndexLikeText(size_t n, uint32_t seed) {
    static const char* const words[] = {"alpha", "index", "search", "file",  "folder",
                                        "word",  "text",  "html",   "title", "phrase",
                                        "block", "table", "code",   "the",   "and"};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n) {
        switch (rng() % 3) {
        case 0:
            s += "\"docs\\" + std::string(words[rng() % 15]) + "\\" + words[rng() % 15] +
                 std::to_string(rng() % 100) + ".htm\"\r\n";
            break;
        case 1:
            s += "\"" + std::string(words[rng() % 15]) + words[rng() % 15] + "\"," +
                 std::to_string(rng() % 50000) + "\r\n";
            break;
        default:
            for (int i = 0; i < 12; ++i)
                s += std::to_string(rng() % 300) + (i < 11 ? "," : "\r\n");
        }
    }
    s.resize(n);
    return s;
}

namespace {

constexpr int kBlock = 20480;

// One block by the book: a code table of 5003 signed slots (-1 empty) with prefix and
// append tables by slot, and a 32-bit bit buffer. nullopt when the output would not
// fit into kBlock bytes.
std::optional<std::string> ReferenceBlock(const unsigned char* in, int n) {
    std::vector<int32_t> codeTab(5003, -1);
    std::vector<uint32_t> prefixTab(5003, 0);
    std::vector<unsigned char> appendTab(5003, 0);
    std::string out;
    uint32_t bitBuf = 0;
    int bitCount = 0;
    long bitsUsed = 0;
    bool overflow = false;
    auto emit = [&](uint32_t code) {
        if (bitsUsed + 12 > 8L * kBlock)
            overflow = true;
        bitsUsed += 12;
        bitBuf |= code << (32 - 12 - bitCount);
        bitCount += 12;
        while (bitCount >= 8) {
            out.push_back(static_cast<char>(bitBuf >> 24));
            bitBuf <<= 8;
            bitCount -= 8;
        }
    };
    uint32_t next = 256;
    uint32_t ent = in[0];
    for (int pos = 1; pos < n; ++pos) {
        const uint32_t c = in[pos];
        // Both ent and c<<4 are below 4096, so the first slot is in range; probing steps back by
        // 5003 - i and wraps.
        int i = static_cast<int>((c << 4) ^ ent);
        const int d = i == 0 ? 1 : 5003 - i;
        while (codeTab[i] != -1 && !(prefixTab[i] == ent && appendTab[i] == c)) {
            i -= d;
            if (i < 0)
                i += 5003;
        }
        if (codeTab[i] != -1) {
            ent = static_cast<uint32_t>(codeTab[i]);
            continue;
        }
        // The table freezes after code 4094, since 4095 is the end code.
        if (next <= 4094) {
            codeTab[i] = static_cast<int32_t>(next);
            prefixTab[i] = ent;
            appendTab[i] = static_cast<unsigned char>(c);
            ++next;
        }
        emit(ent);
        ent = c;
    }
    // Bits left in bitBuf are never flushed: 11 codes are 132 bits and give 16 bytes.
    emit(ent);
    emit(4095);
    emit(0);
    if (overflow)
        return std::nullopt;
    return out;
}

} // namespace

std::string ReferenceCompress(const std::string& plain) {
    std::string file;
    const auto* bytes = reinterpret_cast<const unsigned char*>(plain.data());
    for (size_t at = 0; at < plain.size(); at += kBlock) {
        const int n = static_cast<int>(std::min<size_t>(kBlock, plain.size() - at));
        const std::optional<std::string> packed = ReferenceBlock(bytes + at, n);
        // A block is stored when it overflows or grows; "x" packs to 4 bytes, so it becomes
        // Header(-1) + "x".
        if (!packed || packed->size() > static_cast<size_t>(n))
            file += Header(-n) + plain.substr(at, static_cast<size_t>(n));
        else
            file += Header(static_cast<int32_t>(packed->size())) + *packed;
    }
    return file;
}

} // namespace trovella::test
