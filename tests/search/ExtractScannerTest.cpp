#include "search/ExtractScanner.h"

#include "base/Codec1252.h"
#include "tests/support/ScriptSamples.h"
#include "tests/support/TestSupport.h"
#include "text/FileEncoding.h"
#include "text/WordExtractor.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <random>
#include <set>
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
        {0, W("šthe ÿthe the"), "the", 10}, // š and ÿ are letters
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

// Every occurrence of a phrase, overlapping ones and those right after another too, fed in
// pieces cut anywhere: the same as reading the text word by word.
TEST(PhraseMatcher, FindsEveryOccurrenceWhereverThePiecesEnd) {
    using Found = std::vector<std::array<std::int64_t, 3>>;
    std::mt19937 rng(77);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int round = 0; round < 3000; ++round) {
        // Few kinds of words, and pieces of the phrase, so that phrases and their starts
        // recur and overlap.
        const char* kinds[] = {"a", "b", "ab", " ", "  "};
        std::vector<std::string> words(1 + pick(4));
        std::string phrase;
        for (std::string& w : words) {
            w = kinds[pick(3)];
            phrase += (phrase.empty() ? "" : " ") + w;
        }
        std::string text;
        for (int i = pick(12); i > 0; --i) {
            if (pick(2) == 0) {
                text += kinds[pick(5)];
                continue;
            }
            const int from = pick(static_cast<int>(words.size()));
            const int to = from + 1 + pick(static_cast<int>(words.size()) - from);
            for (int k = from; k < to; ++k)
                text += " " + words[static_cast<std::size_t>(k)];
        }
        // The text read word by word.
        std::vector<std::pair<std::int64_t, std::string>> read;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t b = text.find_first_not_of(' ', i);
            if (b == npos)
                break;
            const std::size_t e = std::min(text.find(' ', b), text.size());
            read.emplace_back(static_cast<std::int64_t>(b), text.substr(b, e - b));
            i = e;
        }
        Found want;
        for (std::size_t i = 0; i + words.size() <= read.size(); ++i) {
            bool same = true;
            for (std::size_t k = 0; k < words.size(); ++k)
                same = same && read[i + k].second == words[k];
            const auto& last = read[i + words.size() - 1];
            if (same)
                want.push_back({read[i].first, last.first,
                                last.first + static_cast<std::int64_t>(last.second.size())});
        }
        PhraseMatcher matcher;
        matcher.Start(phrase, phrase.size() - words.back().size());
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t n = 1 + static_cast<std::size_t>(pick(8));
            matcher.Feed(std::string_view(text).substr(at, n), static_cast<std::int64_t>(at));
            at += n;
        }
        matcher.Finish(static_cast<std::int64_t>(text.size()));
        Found got;
        for (const PhraseMatcher::Occurrence& o : matcher.Found())
            got.push_back({o.first, o.lastWord, o.end});
        ASSERT_EQ(got, want) << "\"" << phrase << "\" in \"" << text << "\"";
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
        // A phrase begins with a whole word as it ends with one.
        {"thequick brown fox", {"quick", "brown"}, false},
        {"the quickbrown fox", {"quick", "brown"}, false},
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

// An extract of text in any script is as wide as one of the same text in one byte per
// character: a character beyond Windows-1252 counts as one and is never cut.
TEST(ScanFile, ExtractsCountCharactersOfEveryScript) {
    for (const test::ScriptSample& sample : test::ScriptSamples()) {
        SCOPED_TRACE(sample.language);
        const std::string text = sample.utf8 + " trovella " + sample.utf8 + "\r\n";
        for (const int size : {0, 2, 8}) {
            SCOPED_TRACE(size);
            const auto extracts = Extracts(text, Settings({"trovella"}, SearchType::AnyWord, size));
            const auto plain = Extracts(test::Utf8AsAsciiLetters(text),
                                        Settings({"trovella"}, SearchType::AnyWord, size));
            ASSERT_EQ(extracts.size(), 1u);
            ASSERT_EQ(plain.size(), 1u);
            // Past the tenth marker, which counts bytes of the file.
            const std::string shown = Utf8FromShownText(extracts[0]);
            EXPECT_EQ(test::Utf8AsAsciiLetters(shown.substr(shown.find('}'))),
                      plain[0].substr(plain[0].find('}')))
                << shown;
        }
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

// The words an index run takes from the file at path, in order.
std::vector<std::string> IndexedWords(const std::string& path, int lineMode = 1) {
    struct Sink : WordSink {
        std::vector<std::string> words;
        std::set<std::string> distinct;
        void RecordOccurrence(std::string_view word) override {
            words.emplace_back(word);
            distinct.emplace(word);
        }
        std::size_t DistinctWordCount() const override { return distinct.size(); }
    } sink;
    test::ScriptedHost host;
    RunControl control;
    WordExtractor extractor(sink, host, control);
    EXPECT_TRUE(extractor.ExtractWordsFromFile(path, lineMode, DetectFileEncoding(path)).ok());
    return sink.words;
}

// Whether the phrase test finds the words as a phrase in the file at path, and how many
// extracts an "Exact phrase" report gives for them.
std::pair<bool, std::size_t> PhraseIn(const std::string& path,
                                      const std::vector<std::string>& words) {
    ExtractScanner scanner;
    scanner.settings = Settings(words, SearchType::ExactPhrase, 0);
    scanner.phraseTestOnly = true;
    scanner.ScanFile(path);
    const bool found = scanner.phraseFound();
    scanner.phraseTestOnly = false;
    scanner.ScanFile(path);
    return {found, scanner.extracts().size()};
}

// The phrase test and the extracts read markup, references and letters as the index
// does, so a phrase of words the index holds next to each other is found and quoted.
TEST(ScanFile, AFileReadsAsTheIndexReadsIt) {
    struct Case {
        const char* why;
        std::string name, content;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {"a lone \"<\" before a tag in HTML",
         "a.htm",
         "x < y then <b>gamma</b> delta epsilon\r\n",
         {"delta", "epsilon"}},
        {"a \"<\" inside a comment", "a.htm", "a <!-- x <y --> b c", {"a", "b", "c"}},
        {"a \"<\" at a line's end in HTML", "a.htm", "a <\r\nb> c d", {"a", "c", "d"}},
        {"a \"<\" at a line's end in a text file", "a.txt", "a <\r\nb c", {"a", "b", "c"}},
        {"a tag of a text file", "a.txt", "one <two three> four", {"one", "four"}},
        {"a reference written in capitals", "a.txt", W("caf&EACUTE; noir"), {W("café"), "noir"}},
        {"a long unknown reference", "a.txt", "well&zzzzzz;known", {"well", "known"}},
        {"a reference of references", "a.htm", "&amp;lt;b&amp;gt;bold", {"b", "bold"}},
        {"an \"&\" whose \";\" lies past a tag's end keeps the tag open",
         "a.htm",
         "<a href=\"?x&y\">link</a>; more\r\n<br>after words",
         {"after", "words"}},
        {"backspaces", "a.txt", "bo\bol\bld text", {"boolld", "text"}},
        {"every letter of Windows-1252",
         "a.txt",
         W("x Œuvre šipky"),
         {"x", W("œuvre"), W("šipky")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TempDir dir;
        const std::string path = dir.Write(c.name, c.content);
        const std::vector<std::string> indexed = IndexedWords(path);
        ASSERT_NE(std::search(indexed.begin(), indexed.end(), c.words.begin(), c.words.end()),
                  indexed.end());
        EXPECT_EQ(PhraseIn(path, c.words), std::make_pair(true, std::size_t{1}));
    }
}

// Random small files of words, markup and references, as HTML and as text, at the start
// of a file and across the first chunk's end: every two words that the index holds next
// to each other are a phrase that the phrase test finds and a report quotes.
TEST(ScanFile, EveryTwoNeighbouringIndexedWordsAreAPhrase) {
    // Words whose joins never give three equal letters in a row, which the index leaves
    // out.
    const std::vector<std::string> parts = {
        "ab",    "cab",         "de",        "fig",       "h\xE9",
        "\xE9t", "caf&eacute;", "&Eacute;t", "&EACUTE;t", "x<y",
        "a&b;c", " ",           "  ",        "\r\n",      "\n",
        "\r",    "\t",          "\xA0",      "\b",        std::string(1, '\0'),
        "<",     ">",           "<b>",       "</b>",      "<!--",
        "-->",   "&",           ";",         "&amp;",     "&nbsp;",
        "&lt;",  "&zz;",        "&#233;",    "-",
    };
    std::mt19937 rng(4242);
    TempDir dir;
    std::string filler;
    while (filler.size() < kScanChunkSize)
        filler += "lorem ipsum ";
    for (int round = 0; round < 250; ++round) {
        std::string text;
        const int n = std::uniform_int_distribution<int>(2, 30)(rng);
        for (int i = 0; i < n; ++i)
            text += parts[std::uniform_int_distribution<std::size_t>(0, parts.size() - 1)(rng)];
        const std::string before = filler.substr(0, kScanChunkSize - text.size() / 2);
        // The filler's words, whose pairs need no checking.
        const std::size_t fillerWords = IndexedWords(dir.Write("filler.txt", before)).size();
        for (const std::string& content : {text, before + text}) {
            for (const char* name : {"r.htm", "r.txt"}) {
                const std::string path = dir.Write(name, content);
                for (const int mode : {1, 2}) {
                    const std::vector<std::string> words = IndexedWords(path, mode);
                    const std::size_t from =
                        content == text ? 1 : std::max<std::size_t>(fillerWords, 1);
                    for (std::size_t i = from; i < words.size(); ++i) {
                        const std::vector<std::string> pair = {words[i - 1], words[i]};
                        const auto [found, extracts] = PhraseIn(path, pair);
                        ASSERT_TRUE(found && extracts > 0)
                            << name << " mode " << mode << ": " << Utf8From1252(text) << "\n\""
                            << pair[0] << " " << pair[1] << "\" not found";
                    }
                }
            }
        }
    }
}

// A phrase is found wherever it lies, however long it is and however much markup
// stands between its words, and quoted once.
TEST(ScanFile, LongPhrasesAndWideMarkup) {
    std::string phrase;
    std::vector<std::string> words;
    for (int i = 0; phrase.size() < 9000; ++i) {
        words.push_back(i % 3 == 0 ? "alpha" : i % 3 == 1 ? "beta" : "gamma");
        phrase += (phrase.empty() ? "" : " ") + words.back();
    }
    for (std::size_t at = 0; at < 2 * kScanChunkSize; at += 509) {
        // The phrase once over, and its start again and again before it: each start
        // holds the search up to the word that does not follow.
        std::string content = Filled(at + phrase.size() + 3000, at, phrase);
        std::string repeated;
        while (repeated.size() < at)
            repeated += "alpha beta ";
        repeated.resize(at);
        content.replace(0, at, repeated);
        if (at > 0)
            content[at - 1] = ' ';
        TempDir dir;
        EXPECT_EQ(PhraseIn(dir.Write("long.txt", content), words),
                  std::make_pair(true, std::size_t{1}))
            << at;
        std::vector<std::string> longer = words;
        longer.push_back("delta");
        EXPECT_FALSE(PhraseIn(dir.path() / "long.txt", longer).first) << at;
    }
    // Markup wider than any chunk between two words, in a web page and in a text file.
    const std::string wide(3 * kScanChunkSize, 'm');
    for (const std::string& content : {Filled(20000, 1000, "well <!-- " + wide + " --> known"),
                                       Filled(20000, 1000, "well <" + wide + " > known")}) {
        TempDir dir;
        for (const char* name : {"page.htm", "notes.txt"}) {
            const std::string path = dir.Write(name, content);
            EXPECT_EQ(PhraseIn(path, {"well", "known"}), std::make_pair(true, std::size_t{1}))
                << name;
        }
    }
}

// A phrase left open across megabytes of markup keeps little of them: the scan of a
// page whose phrase words stand on either side of a 64 MB comment runs within a memory
// limit far below that.
TEST(ScanFile, MarkupBetweenAPhrasesWordsCostsLittleMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves memory beyond any limit";
#endif
    TempDir dir;
    std::string content = "well <!--";
    content.append(std::size_t{64} << 20, 'm');
    content += "--> known";
    const std::string path = dir.Write("page.htm", content);
    content = std::string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const auto room = static_cast<rlim_t>(pages * static_cast<std::size_t>(getpagesize()) +
                                              (std::size_t{32} << 20));
        const rlimit limit{room, room};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(2);
        ExtractScanner scanner;
        scanner.settings = Settings({"well", "known"}, SearchType::ExactPhrase, 0);
        scanner.ScanFile(path);
        _exit(scanner.extracts().size() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A character that a chunk's end cuts is decoded whole with the next chunk: the word
// after it keeps its first letter.
TEST(ScanFile, ACharacterCutByAChunkKeepsTheNextWordWhole) {
    for (const std::string& character : {std::string("\xC3\xA9"), std::string("\xE2\x82\xAC")}) {
        for (std::size_t cut = 1; cut < character.size(); ++cut) {
            SCOPED_TRACE(std::to_string(character.size()) + " bytes cut after " +
                         std::to_string(cut));
            std::string content = "caf\xC3\xA9 ";
            while (content.size() < kScanChunkSize - cut - 3)
                content += "lorem ";
            content.resize(kScanChunkSize - cut - 4);
            content += " caf" + character + " apple pie\r\n";
            TempDir dir;
            const std::string path = dir.Write("utf8.txt", content);
            EXPECT_EQ(PhraseIn(path, {"apple", "pie"}), std::make_pair(true, std::size_t{1}));
            ExtractScanner scanner;
            scanner.settings = Settings({"apple"}, SearchType::AnyWord, 0);
            scanner.ScanFile(path);
            ASSERT_EQ(scanner.extracts().size(), 1u);
            EXPECT_NE(scanner.extracts()[0].find("caf" + Utf8To1252(character) + " <b>apple</b>"),
                      npos)
                << scanner.extracts()[0];
        }
    }
}

} // namespace
} // namespace trovella
