#include "base/PathNames.h"

#include <gtest/gtest.h>

namespace trovella {
namespace {

TEST(PathNames, EnsureTrailingSeparator) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""}, {"/a", "/a/"}, {"/a/", "/a/"}, {"/a///", "/a/"}, {"/", "/"}, {"a", "a/"},
    };
    for (const auto& [in, want] : cases) {
        std::string path = in;
        EnsureTrailingSeparator(path);
        EXPECT_EQ(path, want) << in;
    }
}

TEST(PathNames, PartsOfAPath) {
    struct Case {
        std::string path;
        std::string extension, name, folder;
    };
    const std::vector<Case> cases = {
        {"/home/ann/Read.Me.TXT", "TXT", "Read.Me.TXT", "/home/ann/"},
        {"/home/a.b/readme", "", "readme", "/home/a.b/"},
        {"readme.txt", "txt", "", ""},
        {"/home/ann/", "", "", "/home/ann/"},
        {"/home/ann/.profile", "profile", ".profile", "/home/ann/"},
        {"/x/trailing.", "", "trailing.", "/x/"},
        {"", "", "", ""},
        // A backslash is part of a Linux file name, not a separator.
        {"/x/a\\b.txt", "txt", "a\\b.txt", "/x/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
    }
    // Lower-casing folds ASCII letters only and leaves UTF-8 sequences whole.
    EXPECT_EQ(FileExtension("/d/\xC3\x89T\xC3\x89.HTM", true), "htm");
    EXPECT_EQ(FileNamePart("/D/\xC3\x89T\xC3\x89.HTM", true), "\xC3\x89t\xC3\x89.htm");
}

TEST(PathNames, FoldPathCase) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/Home/ANN/Read.Me", "/home/ann/read.me"},
        // A-grave, E-acute, O-diaeresis, Thorn fold; the multiplication sign does not.
        {"\xC3\x80\xC3\x89\xC3\x96\xC3\x9E\xC3\x97", "\xC3\xA0\xC3\xA9\xC3\xB6\xC3\xBE\xC3\x97"},
        // Small letters, sharp s and other lead bytes stay as they are.
        {"\xC3\xA9\xC3\x9F\xC4\x80\xC5\xA0", "\xC3\xA9\xC3\x9F\xC4\x80\xC5\xA0"},
        // Continuation bytes of other characters are not mistaken for capitals.
        {"\xE2\x82\xAC\xC2\x80", "\xE2\x82\xAC\xC2\x80"},
        // A lone lead byte before an ASCII capital: the capital still folds.
        {"\xC3"
         "A",
         "\xC3"
         "a"},
        {"\xC3", "\xC3"},
        {"", ""},
    };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(FoldPathCase(in), want) << in;
}

TEST(PathNames, MatchesWildcard) {
    struct Case {
        std::string name, pattern;
        bool matchCase, want;
    };
    const std::vector<Case> cases = {
        {"readme", "*.*", false, true},
        {"a.txt", "*.*", false, true},
        {"a.txt", "*", false, false},
        {"readme", "*", false, true},
        {"abcbc", "a*c", false, false}, // the asterisk stops at the first "c"
        {"abc", "a*c", false, true},
        {"A.TXT", "a.txt", false, true},
        {"A.TXT", "a.txt", true, false},
        {"a.txt", "?.txt", false, true},
        {"ab.txt", "?.txt", false, false},
        {".txt", "?.txt", false, false},
        {"readme", "*.t*", false, false},
        {"readme", "read*.", false, true},
        {"x.tar.gz", "*.gz", false, true},
        {"x.tar.gz", "*.tar", false, false},
        {"report.htm", "r*?t.htm", false, false}, // "*" stops at the "t", which "?" then takes
        {"anything", "", false, true},
        {"anything", "   ", false, true},
        {"a.txt", "  *.txt  ", false, true},
        {"a?b", "*.*", false, false},
        {"a*b", "*.*", false, false},
        {"c:x", "*.*", false, false},
        {"a\\b", "*.*", false, false},
        {"a/b", "*.*", false, false},
        {"", "*.*", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesWildcard(c.name, c.pattern, c.matchCase), c.want)
            << c.name << " ~ " << c.pattern;
}

} // namespace
} // namespace trovella
