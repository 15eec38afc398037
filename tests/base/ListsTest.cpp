/*
 * Tests splitting text into a string vector and joining it back. SplitLines splits at CR LF, trims
 * and drops blank lines, and can fold letter case. SplitList splits at a given separator from a
 * start position. JoinList and JoinLines join a vector or an index range of it. Each split starts
 * from a vector with stale content, so the expected lists show what is replaced and when the
 * vector is left alone.
 */
#include "base/Lists.h"

#include <gtest/gtest.h>

namespace trovella {
namespace {

using Texts = std::vector<std::string>;

TEST(Lists, SplitLines) {
    struct Case {
        const char* text;
        LetterFold fold;
        int wantCount;
        Texts want;
    };
    // Each line is trimmed and blank lines are dropped. The count is the number of non-blank
    // lines, and with none the list becomes one empty string while the count is 0. Case folding
    // works on 1252 letters, so É and é also change.
    const std::vector<Case> cases = {
        {"", LetterFold::None, 0, {""}},
        {"  \r\n   \r\n", LetterFold::None, 0, {""}},
        {"a\r\n\r\n  b c  \r\n", LetterFold::None, 2, {"a", "b c"}},
        {"sub/a.txt\r\nsub/b.txt", LetterFold::None, 2, {"sub/a.txt", "sub/b.txt"}},
        {"Ab\r\n\xC9t\xE9", LetterFold::Lower, 2, {"ab", "\xE9t\xE9"}},
        {"Ab\r\n\xC9t\xE9", LetterFold::Upper, 2, {"AB", "\xC9T\xC9"}},
        {"Ab\r\ncD", LetterFold::None, 2, {"Ab", "cD"}},
        // Only CR LF ends a line; a lone LF or CR belongs to it.
        {"a\nb\rc", LetterFold::None, 1, {"a\nb\rc"}},
    };
    for (const Case& c : cases) {
        // Stale content that every split below must replace.
        Texts list = {"old", "older", "oldest"};
        EXPECT_EQ(SplitLines(c.text, list, c.fold), c.wantCount) << c.text;
        EXPECT_EQ(list, c.want) << c.text;
    }
}

TEST(Lists, SplitList) {
    struct Case {
        const char* text;
        const char* separator;
        std::size_t start;
        bool trim;
        int wantCount;
        Texts want;
    };
    const Texts before = {"1", "2", "3", "4"};
    // Empty fields inside the text are kept, but a leading or trailing comma adds none. The
    // separator also matches across letter case, so "x" splits at "X". An empty separator leaves
    // the text whole, and trimming is applied only when asked.
    const std::vector<Case> cases = {
        {"a,,b", ",", 0, false, 3, {"a", "", "b"}},
        {",a,b,", ",", 0, false, 2, {"a", "b"}},
        {",", ",", 0, false, 1, {""}},
        {" a , b ", ",", 0, true, 2, {"a", "b"}},
        {" a , b ", ",", 0, false, 2, {" a ", " b "}},
        {"xxa,b", ",", 2, false, 2, {"a", "b"}},
        {"one\r\ntwo", "\r\n", 0, false, 2, {"one", "two"}},
        {"aXbxc", "x", 0, false, 3, {"a", "b", "c"}},
        {"aaa", "aa", 0, false, 2, {"", "a"}},
        {"abc", "", 0, false, 1, {"abc"}},
        // Nothing from start on: the list is left as it was.
        {"", ",", 0, false, 0, before},
        {"ab", ",", 2, false, 0, before},
        {"ab", ",", 7, false, 0, before},
    };
    for (const Case& c : cases) {
        Texts list = before;
        EXPECT_EQ(SplitList(c.text, c.separator, c.start, list, c.trim), c.wantCount) << c.text;
        EXPECT_EQ(list, c.want) << c.text;
    }
}

TEST(Lists, JoinList) {
    const Texts abc = {"a", "b", "c"};
    struct Case {
        Texts list;
        bool keepLast;
        std::int64_t first, last;
        const char* want;
    };
    // first and last are inclusive indexes, -1 meaning the ends, and out-of-range values are
    // clipped. first after last gives "". keepLast adds the separator after the last item, and
    // empty items still get their separators.
    const std::vector<Case> cases = {
        {abc, false, -1, -1, "a, b, c"}, {abc, true, -1, -1, "a, b, c, "},
        {abc, false, 1, -1, "b, c"},     {abc, false, 0, 1, "a, b"},
        {abc, false, 2, 0, ""},          {abc, true, -5, 10, "a, b, c, "},
        {{}, false, -1, -1, ""},         {{""}, false, -1, -1, ""},
        {{"", ""}, false, -1, -1, ", "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinList(c.list, ", ", c.keepLast, c.first, c.last), c.want)
            << c.first << ".." << c.last;
    EXPECT_EQ(JoinLines(abc, false), "a\r\nb\r\nc");
    EXPECT_EQ(JoinLines(abc, true), "a\r\nb\r\nc\r\n");

    // Splitting a box and joining it again gives the box without its blank lines.
    Texts list;
    // Splitting drops the blank line and trims " x ", so joining again gives "x\r\ny".
    SplitLines("  x \r\n\r\ny\r\n", list);
    EXPECT_EQ(JoinLines(list, false), "x\r\ny");
}

} // namespace
} // namespace trovella
