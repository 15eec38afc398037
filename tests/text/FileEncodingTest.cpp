/*
 * Tests how files are turned into engine text, which is Windows-1252 with decimal references for
 * the characters it lacks. DetectEncoding chooses from a byte-order mark, an HTML charset
 * declaration or the bytes themselves; TextDecoder turns bytes into engine text. The decoder works
 * piece by piece: Decode may be called many times, and Finish must follow to deal with a character
 * left open at the end. DecodeWhole and Utf16 build the inputs and outputs that the cases compare.
 */
#include "text/FileEncoding.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace trovella {
namespace {

std::string DecodeWhole(FileEncoding encoding, const std::string& bytes) {
    TextDecoder decoder(encoding);
    std::string out;
    decoder.Decode(bytes.data(), bytes.size(), out);
    // Without Finish, a character cut off at the end of the input would produce nothing; with it,
    // the fragment becomes a space.
    decoder.Finish(out);
    return out;
}

// Each code unit is split into its high and low byte, in the order chosen by little, with U+FEFF
// first when bom is set. 'h' (0x0068) gives "h\0" little-endian and "\0h" big-endian, as in the
// mark cases below.
std::string Utf16(const std::u16string& text, bool little, bool bom) {
    std::string out;
    auto put = [&](char16_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += little ? std::string{lo, hi} : std::string{hi, lo};
    };
    if (bom)
        put(0xFEFF);
    for (char16_t u : text)
        put(u);
    return out;
}

// "Le café est bon. Straße — “ok” Ω 中" in each encoding a user's files come in.
const std::string kEngineText = "Le caf\xE9 est bon. Stra\xDF"
                                "e \x97 \x93ok\x94 &#937; &#20013;";
// The same sentence in UTF-8. In the engine text, U+03A9 and U+4E2D, which Windows-1252 lacks,
// appear as their decimal values 937 and 20013.
const std::string kUtf8 = "Le caf\xC3\xA9 est bon. Stra\xC3\x9F"
                          "e \xE2\x80\x94 \xE2\x80\x9Cok\xE2\x80\x9D \xCE\xA9 \xE4\xB8\xAD";
const std::u16string kUtf16 =
    u"Le caf\u00E9 est bon. Stra\u00DFe \u2014 \u201Cok\u201D \u03A9 \u4E2D";

TEST(FileEncoding, EveryEncodingGivesTheSameEngineText) {
    struct Case {
        const char* name;
        std::string bytes;
        FileEncoding expected;
    };
    const Case cases[] = {
        {"utf-8", kUtf8, FileEncoding::Utf8},
        {"utf-8 with bom", "\xEF\xBB\xBF" + kUtf8, FileEncoding::Utf8},
        {"utf-16 le", Utf16(kUtf16, true, true), FileEncoding::Utf16Le},
        {"utf-16 be", Utf16(kUtf16, false, true), FileEncoding::Utf16Be},
    };
    // Every cut from 0 to the full size is tried, so an empty first or second piece is covered as
    // well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DetectEncoding(c.bytes, false), c.expected);
        EXPECT_EQ(DecodeWhole(c.expected, c.bytes), kEngineText);
        // Cut into two pieces at every byte: a character across a boundary decodes whole.
        for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
            TextDecoder decoder(c.expected);
            std::string out;
            decoder.Decode(c.bytes.data(), cut, out);
            decoder.Decode(c.bytes.data() + cut, c.bytes.size() - cut, out);
            decoder.Finish(out);
            ASSERT_EQ(out, kEngineText) << "cut at " << cut;
        }
    }
    // Windows-1252 passes through untouched, byte for byte.
    std::string all;
    // All 256 byte values, including NUL and the control range, must come back unchanged.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(DecodeWhole(FileEncoding::Windows1252, all), all);
}

TEST(FileEncoding, InvalidSequencesBecomeOneSeparatorEach) {
    const struct {
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"a\xC3(b", "a (b"},              // a lead byte without its continuation
        {"a\xE2\x82z", "a z"},            // a three-byte form cut short: one space
        {"a\xC0\xAFz", "a  z"},           // an overlong form: two invalid bytes
        {"a\xED\xA0\x80z", "a   z"},      // an encoded surrogate
        {"a\xF4\x90\x80\x80z", "a    z"}, // past U+10FFFF
        {"caf\xC3\xA9\xFF", "caf\xE9 "},  // valid, then a stray byte
        {"caf\xC3", "caf "},              // the file ends inside a character
        {"\xC2\x85x", " x"},              // a C1 control is a space
        {"a\xEF\xBB\xBFz", "az"},         // a zero-width no-break space is nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeWhole(FileEncoding::Utf8, c.bytes), c.expected) << c.bytes;
    // An unpaired surrogate in UTF-16; a pair makes one character outside 1252.
    EXPECT_EQ(DecodeWhole(FileEncoding::Utf16Le, Utf16(u"a\xD800z", true, false)), "a z");
    EXPECT_EQ(DecodeWhole(FileEncoding::Utf16Le, Utf16(u"a\xDC00z", true, false)), "a z");
    // The pair D83D DE00 is U+1F600, which is 128512 in decimal.
    EXPECT_EQ(DecodeWhole(FileEncoding::Utf16Le, Utf16(u"\xD83D\xDE00!", true, false)),
              "&#128512;!");
    // Three bytes little-endian: "a\0" decodes to 'a', and the lone 'b' left over becomes one
    // space at Finish.
    EXPECT_EQ(DecodeWhole(FileEncoding::Utf16Le, std::string("a\0b", 3)), "a ");
}

TEST(FileEncoding, DetectionByMarkDeclarationAndContent) {
    // full plus one more byte is exactly kEncodingSniffBytes long, so the cut cases place a
    // partial character at the end of the sniffed head. A lone lead byte there, with nothing valid
    // before it, counts as 1252, while after a valid multi-byte form the cut is forgiven. A short
    // file that ends inside a character is judged as 1252.
    const std::string full(kEncodingSniffBytes - 1, 'x');
    const struct {
        const char* name;
        std::string head;
        bool html;
        FileEncoding expected;
    } cases[] = {
        {"ascii only", "plain text", false, FileEncoding::Windows1252},
        {"1252 accents", "caf\xE9 cr\xE8me", false, FileEncoding::Windows1252},
        {"utf-8 accents", "caf\xC3\xA9", false, FileEncoding::Utf8},
        {"utf-8 then a 1252 byte", "caf\xC3\xA9 cr\xE8me", false, FileEncoding::Windows1252},
        {"cut at the end of a full head", full + "\xC3", false, FileEncoding::Windows1252},
        {"multi-byte, then cut by the head's end", "\xC3\xA9" + full.substr(2) + "\xE2\x82", false,
         FileEncoding::Utf8},
        {"cut at the end of a short file", "caf\xC3\xA9\xC3", false, FileEncoding::Windows1252},
        {"latin-1 declared", "<head><meta charset=\"ISO-8859-1\">caf\xC3\xA9", true,
         FileEncoding::Windows1252},
        {"http-equiv utf-8",
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
         "charset=utf-8\">caf\xE9",
         true, FileEncoding::Utf8},
        {"declared utf-16 in ascii bytes", "<meta charset='utf-16'>", true, FileEncoding::Utf8},
        {"unknown charset: the bytes decide", "<meta charset=koi8-r>caf\xC3\xA9", true,
         FileEncoding::Utf8},
        {"declaration ignored outside html", "<meta charset=\"ISO-8859-1\">caf\xC3\xA9", false,
         FileEncoding::Utf8},
        {"a mark beats a declaration", "\xEF\xBB\xBF<meta charset=windows-1252>", true,
         FileEncoding::Utf8},
        {"utf-16 le mark", "\xFF\xFEh\0", false, FileEncoding::Utf16Le},
        {"utf-16 be mark", "\xFE\xFF\0h", false, FileEncoding::Utf16Be},
    };
    // A declaration counts only when html is true and names a charset that is known; a byte-order
    // mark overrides it, and a declared UTF-16 written in ASCII bytes means UTF-8.
    for (const auto& c : cases)
        EXPECT_EQ(DetectEncoding(c.head, c.html), c.expected) << c.name;
}

TEST(FileEncoding, TheFileDecidesTheSameFromItsPath) {
    test::TempDir dir;
    const std::string utf8 = dir.Write("a.txt", "Le caf\xC3\xA9");
    const std::string html = dir.Write("b.htm", "<meta charset=iso-8859-1>caf\xC3\xA9");
    EXPECT_EQ(DetectFileEncoding(utf8), FileEncoding::Utf8);
    EXPECT_EQ(DetectFileEncoding(html), FileEncoding::Windows1252);
    // A file that cannot be read falls back to Windows-1252.
    EXPECT_EQ(DetectFileEncoding(dir / "missing.txt"), FileEncoding::Windows1252);
}

} // namespace
} // namespace trovella
