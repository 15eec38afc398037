#include "text/WordText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace trovella {
namespace {

struct Read {
    std::string words, shown;
    bool insideMarkup = false;
};

// The whole text read as one piece, or cut into pieces at the given places.
Read ReadInPieces(const std::string& text, bool plain, const std::vector<std::size_t>& cuts = {}) {
    WordText reader;
    reader.BeginFile(plain);
    Read r;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        reader.ReadPiece(std::string_view(text).substr(from, cut - from), false, r.words, &r.shown);
        from = cut;
    }
    reader.ReadPiece(std::string_view(text).substr(from), true, r.words, &r.shown);
    r.insideMarkup = reader.InsideMarkup();
    return r;
}

TEST(WordText, WordsAndWhatIsShown) {
    struct Case {
        const char* why;
        std::string text;
        bool plain;
        std::string words, shown;
    };
    const std::vector<Case> cases = {
        {"tags", "a<b>c</b>d", false, "a   c    d", "a   c    d"},
        {"markup ends at the first \">\", a later one is no markup", "<a <b> c> d", false,
         "       c> d", "       c  d"},
        {"line ends", "x\r\ny\rz\n", false, "x  y z ", "x/ y/z "},
        {"control characters", std::string("x\ty\x1f\0z", 6), false, std::string("x y\x1f\0z", 6),
         "x y  z"},
        {"references decoded, in their own case where it is known; unknown ones stay shown",
         "caf&EACUTE; &Eacute;t&eacute; a&zz;b &lt;", false, "caf\xE9 \xE9t\xE9 a    b     ",
         "caf\xE9 \xC9t\xE9 a&zz;b &lt;"},
        {"a decoded \"&\" is not decoded again, and blanked with what follows it", "a&amp;amp;b",
         false, "a     b", "a&amp;b"},
        {"backspaces are deleted", "ab\bc", false, "abc", "abc"},
        {"an \"&\" whose \";\" lies past a tag's \">\" keeps the tag open",
         "<a href=\"?x&y\">link</a>; more", false, std::string(29, ' '), std::string(29, ' ')},
        {"in a text file a lone \"<\" is a separator", "a < b\r\nc", true, "a   b  c", "a   b/ c"},
        {"a tag on its line", "x <tag> y", true, "x       y", "x       y"},
        {"a \"<\" of a reference is text", "if a&lt;b", true, "if a    b", "if a&lt;b"},
    };
    for (const Case& c : cases) {
        const Read r = ReadInPieces(c.text, c.plain);
        EXPECT_EQ(r.words, c.words) << c.why;
        EXPECT_EQ(r.shown, c.shown) << c.why;
    }
    // What the index run reads of a line is what a file read in pieces gives.
    WordText line;
    line.BeginFile(false);
    std::string text = "  caf&EACUTE; <b\tx>y&zz;z  ";
    line.ReadLine(text, 2, text.size() - 2);
    EXPECT_EQ(text, ReadInPieces("caf&EACUTE; <b\tx>y&zz;z", false).words);
    EXPECT_FALSE(line.InsideMarkup());
}

// Wherever a file's pieces end (in a reference, a tag, a run an "&" may still blank),
// it reads as if it had been read at once.
TEST(WordText, PiecesReadAsTheWholeText) {
    const std::vector<std::string> parts = {
        "ab",     "c\xE9", " ",    "  ",  "\r\n",  "\n",   "\r",    "\t",       "\xA0",
        "\b",     "<",     ">",    "<b>", "&",     ";",    "&amp;", "&Eacute;", "&eacute;",
        "&nbsp;", "&zz;",  "&lt;", "x<y", "a&b;c", "<!--", "-->",
    };
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int n = std::uniform_int_distribution<int>(1, 40)(rng);
        for (int i = 0; i < n; ++i)
            text += parts[std::uniform_int_distribution<std::size_t>(0, parts.size() - 1)(rng)];
        for (const bool plain : {false, true}) {
            const Read whole = ReadInPieces(text, plain);
            for (std::size_t cut = 0; cut <= text.size(); ++cut) {
                const Read two = ReadInPieces(text, plain, {cut});
                ASSERT_EQ(two.words, whole.words) << text << " cut at " << cut;
                ASSERT_EQ(two.shown, whole.shown) << text << " cut at " << cut;
                ASSERT_EQ(two.insideMarkup, whole.insideMarkup) << text;
            }
            std::vector<std::size_t> everyByte;
            for (std::size_t cut = 1; cut < text.size(); ++cut)
                everyByte.push_back(cut);
            ASSERT_EQ(ReadInPieces(text, plain, everyByte).words, whole.words) << text;
        }
    }
}

// A run that may still be blanked or be markup is held back only so far: a file of one
// long line keeps little in memory, and its words come out as it is read.
TEST(WordText, WhatIsHeldBackStaysBounded) {
    struct Case {
        std::string start, piece;
    };
    for (const Case& c : {Case{"&", std::string(4096, 'a')}, Case{"<", std::string(4096, 'a')},
                          Case{"&", "a<"}, Case{"&", std::string(4096, '&')}}) {
        WordText reader;
        reader.BeginFile(true);
        std::string words;
        reader.ReadPiece(c.start, false, words, nullptr);
        std::size_t read = 0;
        while (read < 400 * 1024) {
            reader.ReadPiece(c.piece, false, words, nullptr);
            read += c.piece.size();
            ASSERT_LE(reader.Held(), WordText::kMaxHeld) << c.start << c.piece;
        }
        EXPECT_GE(words.size(), read - WordText::kMaxHeld) << c.start << c.piece;
    }
}

} // namespace
} // namespace trovella
