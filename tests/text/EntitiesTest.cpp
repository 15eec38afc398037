/*
 * Tests the word model's entity handling on Windows-1252 strings: DecodeEntities with its small,
 * exact-case table, BlankUnknownEntities, EncodeEntities and QuoteToEntity, the control and space
 * cleaners, and DecodeForDisplay, which decodes any HTML reference. W turns readable UTF-8
 * literals into the 1252 bytes that the functions work on. Each table-driven test copies the
 * input, runs the in-place function and prints the input when a result differs.
 */
#include "text/Entities.h"
#include "base/Codec1252.h"
#include "text/DisplayEntities.h"

#include <gtest/gtest.h>

#include <vector>

namespace trovella {
namespace {

std::string W(const std::string& utf8) {
    return Utf8To1252(utf8);
}

struct Case {
    std::string in, want;
};

TEST(Entities, Decode) {
    // A numeric form decodes only when the table lists it: &#160; and &#8212; do, while &#233;
    // stays as written. One pass decodes once, so &amp;amp; keeps one &amp;. The last case gives
    // an explicit length of 7 so its NUL bytes stay in the string.
    const std::vector<Case> cases = {
        {"caf&eacute;", W("café")},
        {"AT&amp;T", "AT&T"},
        {"&amp;amp;", "&amp;"},
        {"&Eacute;", W("É")},
        {"&EACUTE;", "&EACUTE;"}, // names are matched with their exact case
        {"&#233;", "&#233;"},
        {"a & b; c", "a & b; c"},
        {"&quot;hi&quot;", "\"hi\""},
        {"a&nbsp;b&#160;c", "a b c"},
        {"x&#8212;y", W("x—y")},
        {"&AElig;&aelig;&szlig;&yuml;", W("Ææßÿ")},
        // A stray ampersand does not hide a later entity on the line.
        {"R&D caf&eacute;", W("R&D café")},
        {"&&amp;", "&&"},
        {"&", "&"},
        {"&amp", "&amp"},
        {"", ""},
        {std::string("\0&amp;\0", 7), std::string("\0&\0", 3)},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        DecodeEntities(s);
        EXPECT_EQ(s, c.want) << c.in;
    }
}

TEST(Entities, EveryTableEntryDecodesAndEncodes) {
    std::string_view t = kEntityTable;
    int entries = 0;
    // Each table entry is the entity up to its ';', then the single character it stands for, then
    // an optional space. For an entity of five characters starting at p, semi is p + 4, the
    // character is at p + 5, and the next entry starts at p + 6, or p + 7 after a space.
    for (std::size_t p = 0; p < t.size();) {
        std::size_t semi = t.find(';', p);
        std::string entity(t.substr(p, semi + 1 - p));
        std::string ch(1, t[semi + 1]);
        std::string decoded = entity;
        DecodeEntities(decoded);
        EXPECT_EQ(decoded, ch) << entity;
        // A space does not encode back to one entity, so those entries are only checked for
        // decoding.
        if (ch != " ") {
            std::string encoded = ch;
            EncodeEntities(encoded);
            // One character encodes with a space on each side of its entity, as the dash case in
            // EncodeAndQuote shows; every other character encodes to exactly its entity.
            EXPECT_EQ(encoded, ch == "\x97" ? " " + entity + " " : entity) << entity;
        }
        ++entries;
        p = semi + 2;
        if (p < t.size() && t[p] == ' ')
            ++p;
    }
    // The count pins the table's size, so an added or dropped entry fails here.
    EXPECT_EQ(entries, 66);
}

TEST(Entities, BlankUnknown) {
    // Any &name; that is not decoded becomes one space, from its first ampersand to the semicolon:
    // "&a&b;" gives a single space. A span containing a space, or one with no semicolon, is left
    // alone.
    const std::vector<Case> cases = {
        {"x&foo;y", "x y"},
        {"&#233;", " "},
        {"caf&#233;", "caf "},
        {"a & b; c", "a & b; c"},
        {"&a&b;", " "},
        {"&x; &y;", "   "},
        {"&no semicolon", "&no semicolon"},
        {"a&b", "a&b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        BlankUnknownEntities(s);
        EXPECT_EQ(s, c.want) << c.in;
    }
}

TEST(Entities, EncodeAndQuote) {
    // Markup characters and quotes are not encoded, and some 1252 characters such as the
    // non-breaking space stay as bytes; QuoteToEntity alone turns quotes into &quot;.
    const std::vector<Case> cases = {
        {W("Müller & Co"), "M&uuml;ller &amp; Co"},
        {W("a—b"), "a &#8212; b"},
        {"<b> \"q\"", "<b> \"q\""},
        {W("Ÿ×÷\xA0"), W("Ÿ×÷\xA0")},
        {W("Ærø"), "&AElig;r&oslash;"},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        EncodeEntities(s);
        EXPECT_EQ(s, c.want) << Utf8From1252(c.in);
    }
    EXPECT_EQ(QuoteToEntity("say \"hi\""), "say &quot;hi&quot;");
    EXPECT_EQ(QuoteToEntity(""), "");
}

TEST(Entities, Cleaners) {
    // Leading control characters and whitespace go, but a control byte after the first text stays.
    std::string s = "\x01\t \r\nText \x05 here";
    TrimLeadingControl(s);
    EXPECT_EQ(s, "Text \x05 here");
    s = " \t\n";
    TrimLeadingControl(s);
    EXPECT_EQ(s, "");
    EXPECT_EQ(CollapseSpaces("  a   b c  "), " a b c ");
    EXPECT_EQ(CollapseSpaces(""), "");
    // The string is built with an explicit length of 7 because of the embedded NUL; every byte
    // below 0x20 is removed, tab included, while 0x7F stays.
    s = std::string("a\0b\x1F"
                    "c\x7F\t",
                    7);
    RemoveControlChars(s);
    EXPECT_EQ(s, "abc\x7F");
}

// For display every reference of HTML is decoded, named or numeric; the word model's own
// decoding stays the smaller table above.
TEST(DisplayEntities, EveryReferenceForDisplay) {
    // text is the result with AsQuestionMark, page the one with AsReference: a character
    // Windows-1252 lacks, such as &alpha;, becomes "?" in one and a decimal reference in the
    // other. Malformed or out-of-range references, and names in the wrong case, stay as written.
    const struct {
        std::string in, text, page;
    } cases[] = {
        {"Harbour Lights &mdash; a story", "Harbour Lights \x97 a story",
         "Harbour Lights \x97 a story"},
        {"&lt;folder&gt; 5&euro; &amp; &quot;q&quot;", "<folder> 5\x80 & \"q\"",
         "<folder> 5\x80 & \"q\""},
        {"&#8364; &#x20AC; &#X20ac; &#151; &#233;", "\x80 \x80 \x80 \x97 \xE9",
         "\x80 \x80 \x80 \x97 \xE9"},
        {"&alpha;&#945;", "??", "&#945;&#945;"},
        // Not references: kept as they are.
        {"&bogus; &eacute &#; &#x; &#0; &#1114112; & x &AMP;",
         "&bogus; &eacute &#; &#x; &#0; "
         "&#1114112; & x &AMP;",
         "&bogus; &eacute &#; &#x; &#0; &#1114112; & x &AMP;"},
        {"&amp;lt;", "&lt;", "&lt;"}, // one decoding, not two
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeForDisplay(c.in, Unshowable::AsQuestionMark), c.text) << c.in;
        EXPECT_EQ(DecodeForDisplay(c.in, Unshowable::AsReference), c.page) << c.in;
    }
    // With NamedOnly a numeric reference is kept while a named one is decoded.
    EXPECT_EQ(DecodeForDisplay("&eacute;&#233;", Unshowable::AsReference, References::NamedOnly),
              "\xE9&#233;");
}

} // namespace
} // namespace trovella
