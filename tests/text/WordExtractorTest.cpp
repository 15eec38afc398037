/*
 * Tests WordExtractor by writing bytes to a temporary file, running the extractor over it and
 * comparing the words that reach a recording sink. The host and run-control objects let tests
 * count yields, see progress labels and press stop. A file's name decides its markup rules: ".htm"
 * in any case means HTML markup that may span lines, and other names mean text whose markup ends
 * with its line. ReferenceWords spells the rules out position by position, and a random test
 * checks the extractor against it. One extractor often serves several files in a row, so these
 * tests also show which state BeginFile resets per file.
 */
#include "text/WordExtractor.h"
#include "base/Codec1252.h"
#include "base/Letters.h"
#include "base/ProgramFolder.h"
#include "tests/support/TestSupport.h"
#include "text/Entities.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <random>
#include <set>
#include <vector>

namespace trovella {
namespace {

using Words = std::vector<std::string>;
using Lines = std::vector<std::string>;

// The letters that the special-letter option leaves out, in both cases.
const std::string kSpecialSet = std::string(kAccentedLetters) + "\xE6\xF0\xFE\x9C\xC6\xD0\xDE\x8C";

// Source literals are UTF-8; the extractor's words are Windows-1252 bytes, so expected words go
// through this conversion first.
std::string W(const std::string& utf8) {
    return Utf8To1252(utf8);
}

// Keeps every word it is given, in order.
class RecordingSink : public WordSink {
public:
    // Keeps duplicates in the order met, which is what most tests compare.
    Words words;
    // Never cleared by Fixture::Extract, so it counts distinct words over every file the fixture
    // has read.
    std::set<std::string> distinct;
    void RecordOccurrence(std::string_view word) override {
        words.emplace_back(word);
        distinct.emplace(word);
    }
    std::size_t DistinctWordCount() const override { return distinct.size(); }
};

// Counts without storing, for the 30 MiB file of HugeLineIsReadWhole; it reports no distinct
// words.
class CountingSink : public WordSink {
public:
    std::size_t occurrences = 0, letters = 0;
    void RecordOccurrence(std::string_view word) override {
        ++occurrences;
        letters += word.size();
    }
    std::size_t DistinctWordCount() const override { return 0; }
};

// Members are built in declaration order, so sink, host and control exist before the extractor
// that is given them.
struct Fixture {
    test::TempDir dir;
    RecordingSink sink;
    test::ScriptedHost host;
    RunControl control;
    WordExtractor extractor{sink, host, control};

    // Makes "<" and ">" the markup signs; "C" is also accepted, as LinePiecesOnTheirOwn shows.
    Fixture() { extractor.SetTagMarkers("HTML"); }

    // The words of one file with these bytes, read in lineMode.
    Words Extract(const std::string& bytes, int lineMode = 1,
                  const std::string& name = "file.htm") {
        // Only the word list is cleared, so the returned words are this file's alone.
        sink.words.clear();
        // Reusing a name overwrites the earlier file; the name's extension chooses HTML or text
        // markup rules.
        std::string path = dir.Write(name, bytes);
        EXPECT_EQ(extractor.ExtractWordsFromFile(path, lineMode).message(), "");
        return sink.words;
    }
};

TEST(WordExtractor, WordsOfALine) {
    struct Case {
        const char* name;
        std::string text;
        Words want;
    };
    // Alternating "ab" gives 60 letters with no three alike in a row, so only length can reject
    // it; the 61-letter form is dropped whole.
    std::string sixty;
    for (int i = 0; i < 30; ++i)
        sixty += "ab";
    const std::string sixtyOne = sixty + "c";
    const std::vector<Case> cases = {
        {"apostrophe", "Don't stop", {"don", "t", "stop"}},
        {"hyphen, digits", "e-mail x2 1999 a_b", {"e", "mail", "x", "a", "b"}},
        {"accented letters", W("Café naïve Straße"), {W("café"), W("naïve"), W("straße")}},
        {"every letter of Windows-1252",
         W("œuvre ŠKODA Žena Ÿ poškozený"),
         {W("œuvre"), W("škoda"), W("žena"), W("ÿ"), W("poškozený")}},
        {"times and divide", W("a×b÷c"), {"a", "b", "c"}},
        {"tags", "<p>Hello</p>", {"hello"}},
        {"nested tags", "<b><i>x</i></b>", {"x"}},
        {"tag at line end", "a <br>", {"a"}},
        {"lone greater-than", "x > y", {"x", "y"}},
        {"entities", "&Eacute;t&eacute; caf&#233;", {W("été"), "caf"}},
        {"entity spaces", "a&nbsp;b&#160;c AT&amp;T", {"a", "b", "c", "at", "t"}},
        {"stray ampersand before entity", "R&D caf&eacute;", {"r", "d", W("café")}},
        {"quote entity", "&quot;x&quot;", {"x"}},
        {"60 letters recorded", sixty + " " + sixtyOne + " end", {sixty, "end"}},
        {"over-long run has no tail", std::string(70000, 'b') + "a end", {"end"}},
        {"three in a row", "Bookkeeper Brrr www zz", {"bookkeeper", "zz"}},
        {"last letter of line", "so did I", {"so", "did", "i"}},
        {"whitespace kinds",
         "a\tb\x0C"
         "c\x0B"
         "d\xA0"
         "e\bf",
         {"a", "b", "c", "d", "ef"}},
        {"NUL byte", std::string("ab\0cd", 5), {"ab", "cd"}},
        {"no final line end", "abc\r\ndef", {"abc", "def"}},
        {"empty file", "", {}},
        {"only spaces", "   \r\n  ", {}},
    };
    // One fixture for every case, so a case also fails if an earlier one left state behind.
    Fixture f;
    for (const auto& c : cases)
        EXPECT_EQ(f.Extract(c.text), c.want) << c.name;
}

TEST(WordExtractor, MarkupAcrossLinesAndFiles) {
    Fixture f;
    // In an .htm file the "<b" tag spans two line ends, hiding "two" and "three".
    EXPECT_EQ(f.Extract("one <b\r\ntwo\r\nthree> four"), (Words{"one", "four"}));
    // Plain text with a less-than sign hides text up to the next greater-than sign,
    // on later lines too ...
    EXPECT_EQ(f.Extract("a < b\r\nc\r\nd > e\r\nf"), (Words{"a", "e", "f"}));
    // ... but a file that ends inside markup does not hide the next file.
    EXPECT_EQ(f.Extract("x < y\r\nz"), (Words{"x"}));
    // The extractor still reports markup after this file, yet the next file starts outside it.
    EXPECT_TRUE(f.extractor.InsideMarkup());
    EXPECT_EQ(f.Extract("next"), (Words{"next"}));
}

// In a file that is not HTML, markup ends with its line: a lone "<" in code, a formula
// or a quoted e-mail hides nothing.
TEST(WordExtractor, MarkupInTextFilesEndsWithItsLine) {
    // Each byte string is read under three names: "notes.txt" and "Makefile" give the text-rules
    // words, "page.HTM" the HTML ones.
    Fixture f;
    const struct {
        std::string bytes;
        int mode;
        Words text, html;
    } cases[] = {
        {"a < b\r\nc\r\nd > e\r\nf", 1, {"a", "b", "c", "d", "e", "f"}, {"a", "e", "f"}},
        {"x <tag> y", 1, {"x", "y"}, {"x", "y"}},
        {"one <b\r\ntwo\r\nthree> four", 1, {"one", "b", "two", "three", "four"}, {"one", "four"}},
        // An LF inside a line that CR ends still ends the markup's line.
        {"x <a\ny> z", 1, {"x", "a", "y", "z"}, {"x", "z"}},
        {"p <q\nr> s", 2, {"p", "q", "r", "s"}, {"p", "s"}},
        // A "<" that an entity gives is text, not markup.
        {"if a&lt;b then c&gt; d",
         1,
         {"if", "a", "b", "then", "c", "d"},
         {"if", "a", "b", "then", "c", "d"}},
        {"m <n> <o p", 1, {"m", "o", "p"}, {"m"}},
    };
    // In "m <n> <o p", text rules hide "<n>" and treat the unclosed "<" as a separator; HTML rules
    // hide everything from "<o" on.
    for (const auto& c : cases) {
        EXPECT_EQ(f.Extract(c.bytes, c.mode, "notes.txt"), c.text) << c.bytes;
        EXPECT_EQ(f.Extract(c.bytes, c.mode, "page.HTM"), c.html) << c.bytes;
        EXPECT_EQ(f.Extract(c.bytes, c.mode, "Makefile"), c.text) << c.bytes;
    }
}

TEST(WordExtractor, ADocumentsTextInHandGivesTheWordsOfItsFile) {
    // A document's text: CR LF line ends, its own "<", ">" and "&" as references, a
    // character 1252 lacks as a numeric one. The same text saved as a file gives the
    // same words.
    const std::string text = "Caf\xE9 &lt;b&gt;bold&lt;/b&gt; fish &amp; chips\r\n"
                             "\xCE&#937;mega line two\r\n\r\nlast";
    Fixture f;
    f.sink.words.clear();
    // Reads the string in hand, no file involved; "&#937;" becomes a separator, so "\xCE"
    // (lower-cased to "\xEE") and "mega" are two words.
    f.extractor.ExtractWordsFromText(text);
    const Words fromText = f.sink.words;
    EXPECT_EQ(fromText, (Words{"caf\xE9", "b", "bold", "b", "fish", "chips", "\xEE", "mega", "line",
                               "two", "last"}));
    // The same bytes saved as a text file must give exactly these words.
    EXPECT_EQ(f.Extract(text, 1, "doc.txt"), fromText);
}

TEST(WordExtractor, AttachmentMarkerEndsTheFile) {
    Fixture f;
    // The marker line ends the file: "QUJD" after it never reaches the sink.
    const std::string mail = "Subject: hi\r\nContent-Transfer-Encoding: base64\r\nQUJD\r\n";
    EXPECT_EQ(f.Extract(mail), (Words{"subject", "hi"}));
    // Letters are compared without case and spaces anywhere are dropped, so "BASE 64" with spaces
    // around the colon still matches.
    EXPECT_EQ(f.Extract("a\r\n  CONTENT-TRANSFER-ENCODING : BASE 64 \r\nb"), (Words{"a"}));
    // Only spaces are ignored, and nothing may follow.
    EXPECT_EQ(f.Extract("Content-Transfer-Encoding:\tbase64\r\nb"),
              (Words{"content", "transfer", "encoding", "base", "b"}));
    EXPECT_EQ(f.Extract("Content-Transfer-Encoding: base64x\r\nb"),
              (Words{"content", "transfer", "encoding", "base", "x", "b"}));
}

// Mode 1 and mode 3 read this LF-only text as one line, so the marker is not alone and "qujd" is
// read; mode 2 ends lines at LF and stops at the marker.
TEST(WordExtractor, LineModes) {
    // The marker is only a line of its own where the mode's line ends make it one.
    const std::string text = "hi\nContent-Transfer-Encoding: base64\nQUJD";
    const Words whole = {"hi", "content", "transfer", "encoding", "base", "qujd"};
    struct Case {
        int mode;
        Words want;
        // One yield per line reached: in mode 2 the "hi" line and the marker line.
        int yields;
    };
    for (const Case& c : {Case{1, whole, 1}, Case{2, {"hi"}, 2}, Case{3, whole, 1}}) {
        Fixture f;
        EXPECT_EQ(f.Extract(text, c.mode), c.want) << c.mode;
        EXPECT_EQ(f.host.yields, c.yields) << c.mode;
    }
    // CR LF and a lone CR end lines in every mode.
    for (int mode : {1, 2, 3}) {
        Fixture f;
        // The lone CR after the marker ends its line in every mode, so "b" is never read.
        f.Extract("a\r\nContent-Transfer-Encoding: base64\rb", mode);
        EXPECT_EQ(f.sink.words, (Words{"a"})) << mode;
    }
}

TEST(WordExtractor, CommonWordsCountOncePerFile) {
    Fixture f;
    // Unsorted, with comments, blank lines and spaces around entries.
    std::string list = f.dir.Write("cwds.txt", "' comment\r\n  the \r\n\r\nand\r\nan\r\n");
    // Lines starting with an apostrophe and blank lines are skipped, entries are trimmed, and the
    // list comes back sorted.
    f.extractor.LoadCommonWords(list);
    EXPECT_EQ(f.extractor.GetCommonWords().Words(), (Words{"an", "and", "the"}));
    // "The" and "THE" lower-case to "the", so it and "and" are each recorded once; the non-common
    // "cat" and "dog" would repeat.
    EXPECT_EQ(f.Extract("The cat and the dog\r\nthe end and THE"),
              (Words{"the", "cat", "and", "dog", "end"}));
    // A new file starts with no common word met, so "the" is recorded once again.
    EXPECT_EQ(f.Extract("the the"), (Words{"the"}));

    // A common word rejected by a later filter is still marked as met.
    f.extractor.SetCommonWords(CommonWords({W("été")}));
    f.extractor.SetExcludeSpecialLetters(true);
    // BeginFile clears the common words met so far; without it "été" could already count as met.
    f.extractor.BeginFile();
    EXPECT_FALSE(f.extractor.IsRepeatedCommonWord(W("été")));
    // The second meeting is a repeat even though the special-letter filter rejects "été" every
    // time.
    EXPECT_TRUE(f.extractor.IsRepeatedCommonWord(W("été")));
    // A word not on the list is never a repeat.
    EXPECT_FALSE(f.extractor.IsRepeatedCommonWord("other"));
    EXPECT_FALSE(f.extractor.IsRepeatedCommonWord("other"));
}

TEST(WordExtractor, CommonWordFiles) {
    test::TempDir dir;
    // A missing file and a directory both give an empty list, not an error.
    EXPECT_TRUE(LoadCommonWords(dir / "missing.txt").empty());
    EXPECT_TRUE(LoadCommonWords(dir.path().string()).empty());
    std::string many, exact;
    for (int i = 0; i < 1001; ++i)
        many += "w" + std::to_string(i) + "\r\n";
    // 1001 entries is over the limit and gives an empty list.
    EXPECT_TRUE(LoadCommonWords(dir.Write("many.txt", many)).empty());
    EXPECT_EQ(LoadCommonWords(dir.Write("unix.txt", "' list\nof\nthe\n")).Words(),
              (Words{"of", "the"}));
    for (int i = 0; i < 1000; ++i)
        exact += "w" + std::to_string(i) + "\r\n' comments do not count\r\n";
    // Exactly 1000 entries are kept; the 1000 comment lines between them are not counted.
    EXPECT_EQ(LoadCommonWords(dir.Write("exact.txt", exact)).size(), 1000u);

    // The list shipped with the program: lower-case letters, in byte order.
    CommonWords shipped = LoadCommonWords(JoinPath(ProgramDataFolder(), "cwds.txt"));
    EXPECT_GE(shipped.size(), 100u);
    EXPECT_TRUE(shipped.Contains("the"));
    for (const auto& w : shipped.Words())
        EXPECT_EQ(w.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << w;
}

TEST(WordExtractor, SpecialLetterFilter) {
    Fixture f;
    const std::string text = W("Résumé resume Straße Æsir Þing ŠKODA žena Cœur");
    EXPECT_EQ(f.Extract(text), (Words{W("résumé"), "resume", W("straße"), W("æsir"), W("þing"),
                                      W("škoda"), W("žena"), W("cœur")}));
    f.extractor.SetExcludeSpecialLetters(true);
    // With the option on, every word holding one of the listed letters is dropped; "straße" stays.
    EXPECT_EQ(f.Extract(text), (Words{"resume", W("straße")}));
}

TEST(WordExtractor, ReadErrorsAreReturned) {
    Fixture f;
    // Open errors come back as the extractor's status, with the system's message and kIoError.
    const Status missing = f.extractor.ExtractWordsFromFile(f.dir / "missing.txt", 1);
    EXPECT_EQ(missing.message(), "No such file or directory");
    EXPECT_EQ(missing.code(), StatusCode::kIoError);
    EXPECT_EQ(f.extractor.ExtractWordsFromFile(f.dir.path().string(), 1).message(),
              "Is a directory");
    // A failed open records no words and sends the host no message.
    EXPECT_TRUE(f.sink.words.empty());
    EXPECT_TRUE(f.host.messages.empty());
}

TEST(WordExtractor, StopIsHonouredAfterALineOrAWord) {
    Fixture f;
    // onYield runs at each yield; the third yield comes at the start of the third line.
    f.host.onYield = [&] {
        if (f.host.yields == 3)
            f.control.stop = true;
    };
    // The third line's yield presses stop: that line ends after its first word.
    EXPECT_EQ(f.Extract("a b\r\nc d\r\ne f\r\ng h"), (Words{"a", "b", "c", "d", "e"}));
    // No later line is begun, so no fourth yield.
    EXPECT_EQ(f.host.yields, 3);

    // The application-wide abort acts the same; an empty line still yields.
    Fixture g;
    // The second yield belongs to the empty line, so that line yields though it has no words;
    // abort is set there and "b" is never read.
    g.host.onYield = [&] { g.control.abort = g.host.yields == 2; };
    EXPECT_EQ(g.Extract("a\r\n\r\nb\r\nc"), (Words{"a"}));
}

TEST(WordExtractor, ProgressLabel) {
    Fixture f;
    std::string text;
    for (int i = 0; i < 200; ++i) {
        std::string w;
        // Bijective base-26 naming: 0 gives "a", 25 gives "z", 26 gives "aa" (26 % 26 is 0, then
        // 26 / 26 - 1 is 0). The "x" prefix gives every word two letters or more, so 200 lines
        // give 200 distinct words.
        for (int n = i; n >= 0; n = n / 26 - 1)
            w.insert(w.begin(), static_cast<char>('a' + n % 26));
        text += "x" + w + "\r\n";
    }
    f.Extract(text);
    EXPECT_EQ(f.sink.distinct.size(), 200u);
    using Label = std::pair<Field, std::string>;
    // Labels arrive at 91 and 182 distinct words, not at the 200 reached in the end.
    EXPECT_EQ(
        f.host.labels,
        (std::vector<Label>{{Field::DifferentWordsFound, "Different words found so far: 91"},
                            {Field::DifferentWordsFound, "Different words found so far: 182"}}));
    // WordsShown holds the last count put in a label.
    EXPECT_EQ(f.extractor.WordsShown(), 182u);
}

// The extractor reads a file in pieces of 256 KiB: a character that a piece's end cuts
// is decoded whole with the next, and the word after it keeps its first letter.
TEST(WordExtractor, ACharacterCutByAReadKeepsTheNextWordWhole) {
    constexpr std::size_t kPiece = 256 * 1024;
    // A two-byte and a three-byte UTF-8 character.
    for (const std::string& character : {std::string("\xC3\xA9"), std::string("\xE2\x82\xAC")}) {
        for (std::size_t cut = 1; cut < character.size(); ++cut) {
            std::string text = "caf\xC3\xA9 ";
            while (text.size() < kPiece)
                text += "lorem ";
            // " caf" takes 4 bytes, so the character starts at kPiece - cut: e.g. for cut 1 with a
            // 2-byte character, one byte ends the first piece and one starts the second.
            text.resize(kPiece - cut - 4);
            text += " caf" + character + " apple pie";
            Fixture f;
            const std::string path = f.dir.Write("utf8.txt", text);
            // The "\xC3\xA9" at the start makes detection pick UTF-8.
            ASSERT_EQ(DetectFileEncoding(path), FileEncoding::Utf8);
            f.sink.words.clear();
            ASSERT_TRUE(f.extractor.ExtractWordsFromFile(path, 1, FileEncoding::Utf8).ok());
            // Only the last three words, which follow the cut.
            const Words last(f.sink.words.end() - 3, f.sink.words.end());
            // The euro sign is no letter.
            const std::string before = character.size() == 2 ? "caf\xE9" : "caf";
            EXPECT_EQ(last, (Words{before, "apple", "pie"}))
                << character.size() << " bytes cut after " << cut;
        }
    }
}

TEST(WordExtractor, HugeLineIsReadWhole) {
    test::TempDir dir;
    CountingSink sink;
    test::ScriptedHost host;
    RunControl control;
    WordExtractor extractor(sink, host, control);
    std::string block;
    for (int i = 0; i < 1000; ++i)
        block += "word\nother ";
    std::string text;
    // Whole 11000-byte blocks, so the size is an exact multiple of 11 and there is no CR anywhere.
    while (text.size() < 30 * 1024 * 1024)
        text += block;
    std::string path = dir.Write("big.txt", text + "tail");
    EXPECT_EQ(extractor.ExtractWordsFromFile(path, 1).message(), "");
    // Each 11-byte "word\nother " pair gives two words; "tail" adds one. In mode 1 the whole file
    // is one line and one yield.
    std::size_t pairs = text.size() / 11;
    EXPECT_EQ(sink.occurrences, 2 * pairs + 1);
    EXPECT_EQ(host.yields, 1);
    EXPECT_EQ(extractor.ExtractWordsFromFile(path, 2).message(), "");
    // In mode 2 each of the pairs LFs ends a line, giving pairs + 1 lines and yields on top of the
    // earlier one.
    EXPECT_EQ(host.yields, 1 + static_cast<int>(pairs) + 1);
}

TEST(WordExtractor, LinePiecesOnTheirOwn) {
    Fixture f;
    f.extractor.SetCurrentLine("abc <b>de</b>\tf ");
    // Gives the first word and moves the scan position to just after it.
    EXPECT_EQ(f.extractor.ExtractWordAt(), "abc");
    EXPECT_EQ(f.extractor.ScanPosition(), 3u);
    // Records from the line's start, so "abc" comes again along with the words after the tag.
    f.extractor.ProcessLine();
    EXPECT_EQ(f.sink.words, (Words{"abc", "de", "f"}));

    std::string line = "a\bb\r\nc\rd\ne\x0C"
                       "f\xA0g\th";
    WordExtractor::NormaliseWhitespace(line);
    // Backspaces are deleted and each other line or space character becomes one space, with the CR
    // LF pair giving a single space.
    EXPECT_EQ(line, "ab c d e f g h");

    EXPECT_TRUE(f.extractor.SetTagMarkers("C"));
    EXPECT_FALSE(f.extractor.SetTagMarkers("XML"));
    EXPECT_EQ(f.Extract("a /* b */ c <d>"), (Words{"a", "c", "d"}));
}

} // namespace
} // namespace trovella

namespace trovella {
namespace {

// The extraction rules written out step by step, position by position, to check the
// extractor's quicker scan against on random text.
Words ReferenceWords(const std::string& bytes, int mode, bool excludeSpecial,
                     const std::set<std::string>& common, bool plainText = false) {
    // A CR, with any LF after it, always ends a line; a lone LF does only in mode 2.
    Lines lines;
    std::string cur;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            lines.push_back(cur);
            cur.clear();
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (bytes[i] == '\n' && mode == 2) {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += bytes[i];
        }
    }
    // The last line is kept even when empty; a blank line is skipped below anyway.
    lines.push_back(cur);

    Words out;
    std::set<std::string> seen;
    bool inMarkup = false;
    for (std::string line : lines) {
        std::size_t b = line.find_first_not_of(' ');
        if (b == std::string::npos)
            continue;
        // Trims spaces only; other whitespace is turned into spaces later.
        line = line.substr(b, line.find_last_not_of(' ') + 1 - b);
        line = LowerCase(line);
        // Spaces are removed everywhere before comparing, and a match ends the whole file, not
        // just the line.
        if (RemoveChars(line, " ") == "content-transfer-encoding:base64")
            break;
        // A trailing space marks the end: the loops below stop when only it remains.
        line += ' ';
        if (plainText) {
            // Markup only from a "<" to the first ">" before the line's end (an LF inside a
            // CR-ended line ends it too); a lone "<" is a mere separator.
            for (std::size_t i = 0; i < line.size(); ++i) {
                if (line[i] != '<')
                    continue;
                // An LF inside the line also ends the search, so "<" with no ">" before it is only
                // a separator.
                const std::size_t close = line.find_first_of(">\n", i + 1);
                if (close != std::string::npos && line[close] == '>') {
                    std::fill(line.begin() + static_cast<long>(i),
                              line.begin() + static_cast<long>(close) + 1, ' ');
                    i = close;
                } else {
                    line[i] = ' ';
                }
            }
        }
        // Order matters: markup in text files is blanked before entities are decoded, so a "<"
        // from "&lt;" is text.
        line = RemoveChars(line, "\b");
        ReplaceCharsInSet(line, "\t\n\x0C\r\xA0", " ");
        DecodeEntities(line);
        BlankUnknownEntities(line);
        std::size_t p = 0;
        auto restIsOneSpace = [&] { return line.substr(p) == " "; };
        while (p + 1 < line.size()) {
            // In HTML files inMarkup carries over from the previous line; text rules never set it
            // here.
            if (!inMarkup && !plainText)
                inMarkup = line[p] == '<';
            bool endLine = false;
            while (inMarkup) {
                std::size_t q = line.find('>', p);
                // No ">" left: the rest of the line is markup and the state stays set for the next
                // line.
                if (q == std::string::npos) {
                    endLine = true;
                    break;
                }
                p = q + 1;
                // A ">" closing the line leaves markup; a "<" right after ">" opens new markup at
                // once.
                if (restIsOneSpace()) {
                    inMarkup = false;
                    endLine = true;
                    break;
                }
                inMarkup = line[p] == '<';
            }
            if (endLine)
                break;
            if (IsWordChar(line[p], false, "")) {
                bool semi = false;
                std::size_t n = WordLength(line, p, false, "", semi);
                std::string w = line.substr(p, n);
                p += n;
                // Words over 60 letters are skipped whole, with no tail left as a word.
                if (n > 60)
                    continue;
                // The set insert runs only for common words, and marks them met even if a later
                // filter rejects them.
                bool repeated = common.count(w) && !seen.insert(w).second;
                std::size_t inSet = 0;
                if (repeated ||
                    (excludeSpecial &&
                     FirstCharFromSet(w, 0, kSpecialSet, inSet) != std::string::npos) ||
                    HasRunOfSameChar(w, 3))
                    continue;
                out.push_back(w);
            } else {
                // One separator character skipped; the sentinel space ends the line.
                ++p;
                if (restIsOneSpace())
                    break;
            }
        }
    }
    return out;
}

// 60 letters, no three alike in a row.
std::string Sixty() {
    std::string s;
    for (int i = 0; i < 30; ++i)
        s += "ab";
    return s;
}

TEST(WordExtractor, MatchesTheStepByStepRulesOnRandomText) {
    const std::vector<std::string> pieces = {
        "a",        "b",           "ab",
        "the",      "\xC9",        "\xE9",
        "\xDF",     "\x8E",        "\x9C",
        "\xD7",     " ",           "  ",
        "<",        ">",           "<p>",
        "\r",       "\n",          "\r\n",
        "\t",       "\b",          "&",
        ";",        "&amp;",       "&Eacute;",
        "&eacute;", "&#233;",      "&nbsp;",
        "&quot;",   "x",           "1",
        "-",        "'",           std::string(1, '\0'),
        "aaa",      "\xA0",        "Content-Transfer-Encoding: base64",
        Sixty(),    Sixty() + "c",
    };
    // Must hold the same words given to the extractor below.
    const std::set<std::string> common = {"a", "the"};
    // A fixed seed makes any failing round repeat.
    std::mt19937 rng(20240517);
    test::TempDir dir;
    RecordingSink sink;
    test::ScriptedHost host;
    RunControl control;
    // One extractor for every round, so per-file state must reset between files.
    WordExtractor extractor(sink, host, control);
    extractor.SetCommonWords(CommonWords({"a", "the"}));
    for (int round = 0; round < 400; ++round) {
        std::string text;
        int n = std::uniform_int_distribution<int>(0, 80)(rng);
        for (int i = 0; i < n; ++i)
            text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
        // An HTML file: markup may span lines. A text file: it never does.
        for (const bool plain : {false, true}) {
            std::string path = dir.Write(plain ? "r.txt" : "r.htm", text);
            for (int mode : {1, 2}) {
                // The special-letter option is on for odd rounds only.
                bool exclude = round % 2 == 1;
                extractor.SetExcludeSpecialLetters(exclude);
                sink.words.clear();
                // Each text is checked as HTML and as text, in modes 1 and 2.
                ASSERT_EQ(extractor.ExtractWordsFromFile(path, mode).message(), "");
                ASSERT_EQ(sink.words, ReferenceWords(text, mode, exclude, common, plain))
                    << "round " << round << " mode " << mode << (plain ? " text" : " HTML") << ": "
                    << Utf8From1252(text);
            }
        }
    }
}

} // namespace
} // namespace trovella
