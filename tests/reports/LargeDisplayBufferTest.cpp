// The large display window's text without the window: the size limit of Output with its
// buffer-full notice, and the one-piece text of DisplayArray.

#include "reports/LargeDisplayBuffer.h"

#include "base/Codec1252.h"
#include "base/NumberFormat.h"
#include "tests/support/ScriptSamples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovella {
namespace {

const std::string kNotice = " ...\r\n\r\nBUFFER FULL\r\n";

// A buffer that already holds length characters (the first Output on an empty text is
// always taken whole).
LargeDisplayBuffer Holding(std::int32_t limit, std::size_t length) {
    LargeDisplayBuffer b;
    b.maxOutput = limit;
    b.Output(std::string(length, 'a'), 0);
    return b;
}

TEST(LargeDisplayBuffer, LimitIsTestedBeforeAppending) {
    struct Case {
        std::int32_t limit;
        std::size_t held;
        bool full;
        std::size_t kept; // characters of the old text left before the notice
    };
    const std::vector<Case> cases = {
        {32768, 32800, true, 32288},
        {32768, 32768, false, 0}, // at the limit is not past it
        {32768, 32769, true, 32257},
        {0, 32769, true, 32257}, // 0 is read as 32768
        {0, 32768, false, 0},
        {10, 20, true, 0}, // shorter than the cut: nothing of it is left
        {61440, 61441, true, 60929},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit << " " << c.held);
        LargeDisplayBuffer b = Holding(c.limit, c.held);
        const auto change = b.Output("next", 1);
        EXPECT_EQ(b.maxOutput, c.limit == 0 ? 32768 : c.limit);
        EXPECT_EQ(b.reportBufferFull, c.full);
        if (c.full) {
            EXPECT_EQ(change, LargeDisplayBuffer::Change::Replaced);
            EXPECT_EQ(b.Text(), std::string(c.kept, 'a') + kNotice);
        } else {
            EXPECT_EQ(change, LargeDisplayBuffer::Change::Appended);
            EXPECT_EQ(b.Text(), std::string(c.held, 'a') + "next\r\n");
        }
    }
}

TEST(LargeDisplayBuffer, FullBufferTakesNothingMoreUntilEmptied) {
    LargeDisplayBuffer b = Holding(32768, 32800);
    b.bufferFullMessage = "Report cut short";
    b.Output("dropped", 2);
    const std::string full = std::string(32288, 'a') + " ...\r\n\r\nReport cut short\r\n";
    ASSERT_EQ(b.Text(), full);

    EXPECT_EQ(b.Output("dropped again", 1), LargeDisplayBuffer::Change::None);
    EXPECT_EQ(b.Text(), full);
    EXPECT_TRUE(b.reportBufferFull);

    // An empty text clears both the full flag and the notice: text is taken again, and
    // filling up again shows the notice again.
    b.Clear();
    EXPECT_FALSE(b.reportBufferFull);
    EXPECT_EQ(b.Text(), "");
    b.Output(std::string(40000, 'b'), 0);
    EXPECT_FALSE(b.reportBufferFull); // the last piece may pass the limit
    EXPECT_EQ(b.Text().size(), 40000u);
    b.Output("x", 0);
    EXPECT_EQ(b.Text(), std::string(40000 - 512, 'b') + " ...\r\n\r\nReport cut short\r\n");
}

// The cut before the notice takes whole characters, one beyond Windows-1252 counting
// as one.
TEST(LargeDisplayBuffer, TheFullBufferIsCutByWholeCharacters) {
    for (const test::ScriptSample& sample : test::ScriptSamples()) {
        SCOPED_TRACE(sample.language);
        std::string text;
        while (test::Utf8Length(text) < 40000)
            text += sample.utf8 + " ";
        LargeDisplayBuffer b;
        b.maxOutput = 32768;
        b.Output(test::EngineText(text), 0);
        b.Output("x", 0);
        const std::string shown = Utf8FromShownText(b.Text());
        ASSERT_GE(shown.size(), kNotice.size());
        EXPECT_EQ(shown.substr(shown.size() - kNotice.size()), kNotice);
        const std::string kept = shown.substr(0, shown.size() - kNotice.size());
        EXPECT_EQ(kept, test::Utf8Prefix(text, test::Utf8Length(text) - 512));
    }
}

TEST(LargeDisplayBuffer, AppendsTextThenLineEnds) {
    LargeDisplayBuffer b;
    EXPECT_EQ(b.maxOutput, 16 * 1024 * 1024);
    EXPECT_EQ(b.bufferFullMessage, "BUFFER FULL");
    b.Output("one", 0);
    b.Output("", 2);
    b.Output("two", 1);
    EXPECT_EQ(b.Text(), "one\r\n\r\ntwo\r\n");
    b.CutTo(5);
    EXPECT_EQ(b.Text(), "one\r\n");
    b.CutTo(100);
    EXPECT_EQ(b.Text(), "one\r\n");
}

TEST(DisplayArrayText, OneLinePerEntryWithBlankLinesBetweenFolders) {
    const std::vector<std::string> entries = {"A/x.txt", "A/y.txt", "B/z.txt", "top.txt",
                                              "B/sub/w.txt"};
    struct Case {
        std::size_t first, last;
        bool separate;
        std::string text;
    };
    const std::vector<Case> cases = {
        {0, 2, true, "A/x.txt\r\nA/y.txt\r\n\r\nB/z.txt\r\n"},
        {0, 2, false, "A/x.txt\r\nA/y.txt\r\nB/z.txt\r\n"},
        // the first entry shown gets no blank line, whatever its folder
        {1, 2, true, "A/y.txt\r\n\r\nB/z.txt\r\n"},
        {2, 4, true, "B/z.txt\r\n\r\ntop.txt\r\n\r\nB/sub/w.txt\r\n"},
        {3, 3, true, "top.txt\r\n"},
        // a range past the end stops at the last entry; an empty range gives nothing
        {3, 99, false, "top.txt\r\nB/sub/w.txt\r\n"},
        {2, 1, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last << " " << c.separate);
        bool cut = true;
        EXPECT_EQ(DisplayArrayText(entries, c.first, c.last, 61440, "FULL", c.separate, &cut),
                  c.text);
        EXPECT_FALSE(cut);
    }
}

TEST(DisplayArrayText, LimitEndsTheListWithTheMessage) {
    const std::vector<std::string> entries = {"A/x.txt", "A/y.txt", "B/z.txt"};
    // "A/x.txt\r\nA/y.txt\r\n" is 18 characters; the third entry needs CR LF + 7 more.
    struct Case {
        std::int32_t limit;
        bool cut;
        std::string text;
    };
    const std::vector<Case> cases = {
        {27, false, "A/x.txt\r\nA/y.txt\r\nB/z.txt\r\n"},
        {26, true, "A/x.txt\r\nA/y.txt\r\n\r\nFULL"},
        {8, true, "\r\nFULL"},
        {0, false, "A/x.txt\r\nA/y.txt\r\nB/z.txt\r\n"}, // 0 is read as 32768
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        bool cut = !c.cut;
        EXPECT_EQ(DisplayArrayText(entries, 0, 2, c.limit, "FULL", false, &cut), c.text);
        EXPECT_EQ(cut, c.cut);
    }
}

// A file listing cut by the limit says how many of the entries asked for it left out.
TEST(DisplayArrayText, CutListingTellsHowManyFilesWereLeftOut) {
    std::vector<std::string> entries;
    for (int i = 0; i < 5000; ++i)
        entries.push_back("f" + std::to_string(10000 + i) + ".txt"); // 10 characters
    const struct {
        std::size_t first, last;
        std::int32_t limit;
        std::string end;
    } cases[] = {
        // 12 characters a line: two lines fit into 24, and 4,998 of 5,000 are left out.
        {0, 4999, 24,
         "f10001.txt\r\n\r\nFULL\r\n\x85 4" + ThousandsSeparator() +
             "998 more files not shown: the display is full."},
        {0, 2, 24, "f10001.txt\r\n\r\nFULL\r\n\x85 1 more file not shown: the display is full."},
        // a range past the end counts the entries there are
        {4996, 9999, 24,
         "f14997.txt\r\n\r\nFULL\r\n\x85 2 more files not shown: the display is full."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        bool cut = false;
        const std::string text =
            DisplayArrayText(entries, c.first, c.last, c.limit, "FULL", false, &cut, true);
        EXPECT_TRUE(cut);
        EXPECT_TRUE(text.ends_with(c.end)) << text;
    }
    // A list that fits says nothing more.
    EXPECT_EQ(DisplayArrayText(entries, 0, 1, 24, "FULL", false, nullptr, true),
              "f10000.txt\r\nf10001.txt\r\n");
}

} // namespace
} // namespace trovella
