#include "search/ExtractScanner.h"

#include "base/Codec1252.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

namespace trovella {
namespace {

using test::TempDir;
constexpr std::size_t npos = std::string::npos;

std::string W(const std::string& utf8) {
    return Utf8To1252(utf8);
}

ScanSettings Settings(std::vector<std::string> words, SearchType type, int sizeIndex = 4,
                      int maxNum = -1) {
    ScanSettings s;
    s.searchWords = std::move(words);
    s.searchType = type;
    s.sizeOfExtractIndex = sizeIndex;
    s.maxNumExtracts = maxNum;
    return s;
}

bool PhraseFound(const std::string& content, std::vector<std::string> words) {
    TempDir dir;
    ExtractScanner scanner;
    scanner.settings = Settings(std::move(words), SearchType::ExactPhrase);
    scanner.phraseTestOnly = true;
    scanner.ScanFile(dir.Write("f.txt", content));
    EXPECT_TRUE(scanner.extracts().empty());
    return scanner.phraseFound();
}

std::vector<std::string> Extracts(const std::string& content, const ScanSettings& settings) {
    TempDir dir;
    ExtractScanner scanner;
    scanner.settings = settings;
    scanner.ScanFile(dir.Write("f.htm", content));
    EXPECT_FALSE(scanner.phraseFound());
    return scanner.extracts();
}

// Writes text at byte `at` of s, with a space on either side.
void Put(std::string& s, std::size_t at, const std::string& text) {
    s.replace(at, text.size(), text);
    if (at > 0)
        s[at - 1] = ' ';
    if (at + text.size() < s.size())
        s[at + text.size()] = ' ';
}

// A file of `size` bytes of filler words with text at byte `at`.
std::string Filled(std::size_t size, std::size_t at, const std::string& text) {
    std::string s;
    while (s.size() < size)
        s += "lorem ipsum dolor ";
    s.resize(size);
    Put(s, at, text);
    return s;
}

TEST(FindWholeWord, NeedsNonLettersAroundIt) {
    struct Case {
        std::size_t start;
        std::string text, word;
        std::size_t want;
    };
    const std::vector<Case> cases = {
        {0, "the other the", "the", 0},
        {1, "the other the", "the", 10},
        {0, "another other", "other", 8},
        {0, "others", "other", npos},
        {0, "x9the_", "the", 2}, // digits and other signs separate words
        {0, W("éthe the"), "the", 5},
        {0, W("šthe"), "the", 1}, // š is no word character
        {0, "<b>b</b>", "b", 1},
        {5, "abc", "abc", npos},
        {0, "abc", "", npos},
    };
    for (const auto& c : cases) {
        std::size_t p = 7;
        EXPECT_EQ(FindWholeWord(c.start, c.text, c.word, p), c.want != npos) << c.text;
        EXPECT_EQ(p, c.want) << c.text;
    }
}

TEST(ScanFile, PhraseTest) {
    struct Case {
        std::string content;
        std::vector<std::string> words;
        bool found;
    };
    const std::vector<Case> cases = {
        {"It is Well Known.", {"well", "known"}, true},
        {"well, known", {"well", "known"}, true},
        {"<p>well <b>known</b></p>", {"well", "known"}, true},
        {"well\r\n\r\n  known", {"well", "known"}, true},
        {"well&nbsp;known", {"well", "known"}, true},
        {"well&lt;known", {"well", "known"}, true},
        {"well-known", {"well", "known"}, true},
        {"wellknown well knownness", {"well", "known"}, false},
        {"one by two, one by one", {"one", "by", "one"}, true},
        {"one by two one", {"one", "by", "one"}, false},
        {W("caf&eacute; society"), {W("café"), "society"}, true},
        {W("CAFÉ SOCIETY"), {W("café"), "society"}, true},
        {"well known", {"well", ""}, false},
        {"", {"well"}, false},
        // A zero byte is a separator: it once ended the text of its chunk, hiding a
        // phrase that the file holds.
        {std::string("abc\0 well known", 15), {"well", "known"}, true},
        {std::string("abc well\0known", 14), {"well", "known"}, true},
        {Filled(5000, 10, std::string(1, '\0')) + " well known", {"well", "known"}, true},
        // Chunks are read from every 4096th byte; a phrase across a boundary (4091: the
        // boundary inside "known", 4087: just before it) was once not found.
        {Filled(6000, 4091, "well known"), {"well", "known"}, true},
        {Filled(6000, 4087, "well known"), {"well", "known"}, true},
        {Filled(6000, 4086, "well known"), {"well", "known"}, true},
        {Filled(6000, 4096, "well known"), {"well", "known"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PhraseFound(c.content, c.words), c.found) << c.content.substr(0, 40);
}

TEST(ScanFile, TextAcrossChunkBoundary) {
    // The text is moved across the boundary at 4096 so that the boundary falls before,
    // inside and after each word and what separates them. Wherever it falls, the phrase
    // is found and quoted as it is away from any boundary: in a copy of the file that
    // begins about 100 bytes before the text, where it lies well inside the first chunk.
    // (The copy keeps the parity of positions, which the centre of a phrase rounds by.)
    struct Case {
        std::string text;
        std::vector<std::string> words;
        std::string quoted;
    };
    const std::vector<Case> cases = {
        {"well known", {"well", "known"}, "<b>well</b> <b>known</b>"},
        {"well <i>known</i>", {"well", "known"}, "<b>well</b> <b>known</b>"},
        {W("caf&eacute; society"), {W("café"), "society"}, W("<b>café</b> <b>society</b>")},
        {"well&zz;known", {"well", "known"}, "<b>well</b>&zz;<b>known</b>"},
    };
    for (const auto& c : cases) {
        for (std::size_t at = kScanChunkSize - 40; at <= kScanChunkSize + 5; ++at) {
            const std::string content = Filled(6000, at, c.text);
            const std::string where = c.text + " at " + std::to_string(at);
            EXPECT_TRUE(PhraseFound(content, c.words)) << where;
            for (SearchType type : {SearchType::ExactPhrase, SearchType::AllWords}) {
                const auto away =
                    Extracts(content.substr(at - 100 - at % 2), Settings(c.words, type, 0));
                ASSERT_EQ(away.size(), 1u) << where;
                ASSERT_NE(away[0].find(c.quoted), npos) << where << ": " << away[0];
                // One extract, with both words: the second lies in the first's passage.
                EXPECT_EQ(Extracts(content, Settings(c.words, type, 0)),
                          std::vector<std::string>{"7} " + away[0].substr(3)})
                    << where;
            }
        }
    }

    // A phrase is centred by its place in its own chunk's text (the rounding depends on
    // it), whatever the text of the chunk before decodes to.
    for (std::size_t at = 4200; at < 4218; ++at) { // once along the filler
        std::string odd = Filled(6000, at, "well known");
        Put(odd, 10, "caf&eacute;"); // decodes to 7 characters fewer
        const auto want = Extracts(Filled(6000, at, "well known"),
                                   Settings({"well", "known"}, SearchType::ExactPhrase, 0));
        ASSERT_EQ(want.size(), 1u);
        EXPECT_EQ(Extracts(odd, Settings({"well", "known"}, SearchType::ExactPhrase, 0)), want);
    }

    // Markup opened before the boundary goes on after it.
    for (std::size_t at = kScanChunkSize - 20; at < kScanChunkSize; ++at) {
        const std::string content = Filled(6000, at, "<a title=\"well known\">");
        EXPECT_FALSE(PhraseFound(content, {"well", "known"})) << at;
        EXPECT_TRUE(Extracts(content, Settings({"well"}, SearchType::AnyWord)).empty()) << at;
    }
}

// In a text file a lone "<" hides nothing after it, as in the index; a "<" whose ">"
// follows on its line is markup, also when the line runs on into the next chunk.
TEST(ScanFile, LoneLessThanInATextFile) {
    EXPECT_TRUE(PhraseFound("if a < b then\r\nzebra crossing\r\n", {"zebra", "crossing"}));
    EXPECT_TRUE(PhraseFound("if a < b then zebra", {"then", "zebra"}));
    EXPECT_FALSE(PhraseFound("x <zebra> y", {"zebra"}));
    EXPECT_TRUE(PhraseFound("x <a\ny> zebra", {"a", "y", "zebra"}));
    for (std::size_t at = 4096 - 12; at <= 4096 + 2; ++at) {
        SCOPED_TRACE(at);
        // The line of the "<" goes on into the next chunk without a ">".
        std::string lone = Filled(9000, at, "< zebra crossing");
        lone[8000] = '\n';
        EXPECT_TRUE(PhraseFound(lone, {"zebra", "crossing"}));
        // ... or with one: everything up to it is markup.
        const std::string tag = Filled(9000, at, "<zebra crossing> after words");
        EXPECT_FALSE(PhraseFound(tag, {"zebra", "crossing"}));
        EXPECT_TRUE(PhraseFound(tag, {"after", "words"}));
    }
    // An HTML file keeps its rule: markup may span lines.
    TempDir dir;
    ExtractScanner scanner;
    scanner.settings = Settings({"zebra"}, SearchType::ExactPhrase);
    scanner.phraseTestOnly = true;
    scanner.ScanFile(dir.Write("f.htm", "if a < b then\r\nzebra crossing\r\n"));
    EXPECT_FALSE(scanner.phraseFound());
}

TEST(ScanFile, UnreadableFilesYieldNothing) {
    TempDir dir;
    ExtractScanner scanner;
    scanner.settings = Settings({"well"}, SearchType::AnyWord);
    // A named pipe is not waited on.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const std::string& path : {dir / "missing.txt", dir.path().string(), dir / "pipe"}) {
        scanner.ScanFile(path);
        EXPECT_EQ(scanner.numExtracts(), 0) << path;
    }
    // The results of one file never leak into the next.
    scanner.ScanFile(dir.Write("a.txt", "well well"));
    EXPECT_EQ(scanner.extracts(), std::vector<std::string>{"2} ... <b>well</b> <b>well</b> ..."});
    scanner.ScanFile(dir / "missing.txt");
    EXPECT_EQ(scanner.numExtracts(), 0);
}

TEST(ScanFile, GoldenExtracts) {
    struct Case {
        const char* why;
        std::string content;
        ScanSettings settings;
        std::vector<std::string> want;
    };
    const std::string digits60 = std::string("0123456789").append(50, '7');
    const std::vector<Case> cases = {
        {"fragments of words are trimmed at both ends",
         "ab cdefghij river klmnopqr st",
         Settings({"river"}, SearchType::AnyWord, 0),
         {"5} ... cdefghij <b>river</b> klmnopqr ..."}},
        {"the trailing test uses the word's place before the leading cut",
         "a cccccccc b dd",
         Settings({"b"}, SearchType::AnyWord, 0),
         {"9} ... cccccccc <b>b</b> dd ..."}},
        {"size 5 reaches 50 non-space characters to each side",
         digits60 + "  river " + digits60,
         Settings({"river"}, SearchType::AnyWord, 4),
         {"5} ... " + digits60.substr(10) + " <b>river</b> " + digits60.substr(0, 50) + " ..."}},
        {"runs of line breaks become one",
         "one\r\n\r\n\r\ntwo river",
         Settings({"river"}, SearchType::AnyWord, 0),
         {"8} ... one/ two <b>river</b> ..."}},
        {"references are decoded; unknown ones stay in the passage",
         W("caf&eacute; a &lt;river&gt; b"),
         Settings({"river"}, SearchType::AnyWord, 0),
         {"4} ... a &lt;<b>river</b>&gt; ..."}},
        {"the word found first in the text wins, then the scan goes on after the extract",
         "Then the River rose\r\nand the town was flooded. The river fell.",
         Settings({"town", "river"}, SearchType::AllWords, 0),
         {"2} ... the <b>River</b> rose/ and ...", "5} ... and the <b>town</b> was flooded ...",
          "9} ... looded. The <b>river</b> ..."}},
        {"b is never highlighted inside an inserted tag",
         "the river b rose",
         Settings({"river", "b"}, SearchType::AnyWord, 0),
         {"4} ... the <b>river</b> <b>b</b> rose ..."}},
        {"a later phrase word is highlighted only after the word before it",
         "known facts are well known to all of us",
         Settings({"well", "known"}, SearchType::ExactPhrase, 1),
         {"5} ... known facts are <b>well</b> <b>known</b> to all of ..."}},
        {"one by one: centred between first and last word on the middle word; the repeated "
         "word is highlighted once (it was once wrapped twice)",
         "we went one by one into the hall",
         Settings({"one", "by", "one"}, SearchType::ExactPhrase, 0),
         {"3} ... went <b>one</b> <b>by</b> <b>one</b> into ..."}},
        {"a phrase word that comes twice is highlighted once where either place marks it",
         "y one x one y one",
         Settings({"x", "one", "y", "one"}, SearchType::ExactPhrase, 0),
         {"5} ... y <b>one</b> <b>x</b> <b>one</b> <b>y</b> ..."}},
        {"a long middle word, taken at the centre, reaches past the end of the text",
         "a " + std::string(21, 'b') + " c",
         Settings({"a", std::string(21, 'b'), "c"}, SearchType::ExactPhrase, 0),
         {"1} ... " + std::string(21, 'b') + " ..."}},
        {"a zero byte separates words",
         std::string("one\0two", 7),
         Settings({"two"}, SearchType::AnyWord, 0),
         {"9} ... one <b>two</b> ..."}},
        {"a one-letter word ending the file gives one extract",
         "Plan B",
         Settings({"b"}, SearchType::AnyWord, 0),
         {"9} ... Plan <b>B</b> ..."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Extracts(c.content, c.settings), c.want) << c.why;
}

TEST(ScanFile, TenthMarkers) {
    // Occurrences at the start, the middle and the end of a 4-chunk file.
    std::string content = Filled(16000, 0, "alpha");
    Put(content, 8000, "gamma");
    Put(content, 15990, "omega");
    auto got = Extracts(content, Settings({"alpha", "gamma", "omega"}, SearchType::AnyWord, 0));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].substr(0, 3), "1} ");
    EXPECT_EQ(got[1].substr(0, 3), "5} ");
    EXPECT_EQ(got[2].substr(0, 3), "9} ");

    struct Step {
        std::int64_t chunkStart;
        std::size_t position;
        int want;
    };
    // Positions are taken 1-based: (chunk start + 1 + position + 1) / length.
    const std::vector<Step> steps = {
        {0, 0, 1},  // 0.2 -> 0, raised to 1
        {0, 23, 2}, // 2.5 -> 2 (half to even)
        {0, 33, 4}, // 3.5 -> 4
        {0, 13, 4}, // 1.5 -> 2, but markers never go down
        {40, 8, 5}, // 5.0 from the chunk start
        {0, 98, 9}, // 10 -> 9
        {0, 0, 9},  // still 9
    };
    ExtractScanner scanner;
    for (const auto& s : steps)
        EXPECT_EQ(scanner.UpdateTenth(s.chunkStart, s.position, 100), s.want) << s.position;
}

TEST(ScanFile, ExtractLimit) {
    // 64 bytes, so that no occurrence straddles two chunks.
    const std::string sentence = "the river rose and the town was flooded again and again. ok  ok ";
    ASSERT_EQ(sentence.size(), 64u);
    std::string content;
    for (int i = 0; i < 600; ++i)
        content += sentence;
    struct Case {
        int maxNum;
        int want;
    };
    // More than 4 x max stops the collection: with 3, after the 13th extract; the
    // occurrences span several chunks.
    for (const Case& c : std::vector<Case>{{3, 13}, {1, 5}, {50, 201}, {-1, 600}}) {
        EXPECT_EQ(Extracts(content, Settings({"river"}, SearchType::AnyWord, 0, c.maxNum)).size(),
                  static_cast<std::size_t>(c.want))
            << c.maxNum;
        EXPECT_EQ(
            Extracts(content, Settings({"river", "rose"}, SearchType::ExactPhrase, 0, c.maxNum))
                .size(),
            static_cast<std::size_t>(c.want))
            << c.maxNum;
    }
}

} // namespace
} // namespace trovella
