/*
 * Tests the query parsing steps one at a time and then together. It covers word splitting with
 * letter folding and kept suffix or prefix characters, finding asterisks out of place, joining a
 * vowel and a double quote into one letter, and expanding stems against a lexicon. It also covers
 * ParseSearchWords, which may switch, keep or refuse the search type and records at most one
 * message per case here. Lexicon builds the sorted LoadedIndex that stem expansion needs, and
 * every case gets its own ScriptedHost so the recorded messages belong to that case alone.
 */
#include "search/QueryParsing.h"

#include "tests/support/IndexOfParts.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace trovella {
namespace {

using test::ScriptedHost;
using Words = std::vector<std::string>;

// Sorts the words and numbers them from 1 in that order, so {"b", "a"} becomes ("a", 1), ("b", 2).
// Duplicates are not removed, so callers pass distinct words.
LoadedIndex Lexicon(Words words) {
    std::sort(words.begin(), words.end());
    std::vector<std::pair<std::string, std::uint32_t>> lexicon;
    std::uint32_t row = 0;
    for (std::string& w : words)
        lexicon.emplace_back(std::move(w), ++row);
    return test::IndexOfParts({}, std::move(lexicon));
}

TEST(SplitIntoWords, LettersSuffixPrefixAndFolding) {
    struct Case {
        std::string text;
        LetterFold fold;
        char suffix, prefix;
        Words words;
    };
    // Digits, hyphens, apostrophes and blanks split words and are dropped unless one is the prefix
    // character. A doubled suffix keeps one asterisk and a leading one goes, so "ab** *cd e*"
    // gives "ab*", "cd", "e*". With no suffix character "ab*" folds to "AB", and text without
    // letters gives one empty word.
    const std::vector<Case> cases = {
        {"Stra\xDF"
         "e-M\xFCller's 12ab*",
         LetterFold::Lower,
         '*',
         '\0',
         {"stra\xDF"
          "e",
          "m\xFCller", "s", "ab*"}},
        {"\xC4RGER \x8A"
         "koda",
         LetterFold::Lower,
         '*',
         '\0',
         {"\xE4rger", "\x9Akoda"}},
        {"ab** *cd e*", LetterFold::None, '*', '\0', {"ab*", "cd", "e*"}},
        {"ab*", LetterFold::Upper, '\0', '\0', {"AB"}},
        {"-ab c-d", LetterFold::None, '\0', '-', {"-ab", "c", "-d"}},
        {"x ab", LetterFold::None, '\0', ' ', {"x", "ab"}},
        {"12 '' -- 3\xD7"
         "4",
         LetterFold::Lower,
         '*',
         '\0',
         {""}},
        {"", LetterFold::Lower, '*', '\0', {""}},
    };
    for (const Case& c : cases) {
        // The vector starts with a stale word, showing that the call replaces its contents rather
        // than appending to them.
        Words words = {"old"};
        const int n = SplitIntoWords(c.text, words, c.fold, c.suffix, c.prefix);
        EXPECT_EQ(words, c.words) << c.text;
        // The count returned is the number of words, except that a lone empty word counts as 0.
        EXPECT_EQ(n, c.words == Words{""} ? 0 : static_cast<int>(c.words.size())) << c.text;
    }
}

TEST(HasMisplacedAsterisk, FirstDecidingAsterisk) {
    // An asterisk is placed right only when it ends a word of letters and a separator or the end
    // follows; the comma in "ab*, cd" counts as a separator. One inside or before a word, after a
    // blank or a digit, or doubled, is misplaced.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"a*b", true},  {"*ab", true},      {"ab *", true},     {"ab*, cd", false},
        {"ab*", false}, {"ab* cd*", false}, {"ab* *cd", true},  {"ab**", true},
        {"ab", false},  {"", false},        {"ab* x 1*", true}, {"\xE4*b", true},
    };
    for (const auto& [text, misplaced] : cases)
        EXPECT_EQ(HasMisplacedAsterisk(text), misplaced) << text;
}

TEST(ConvertQuoteUmlauts, LetterAndQuote) {
    // Only the six vowels followed by a double quote are joined. A quote after e or after a blank
    // stays, and in "ao\"\"" the first quote joins the o while the second is left.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"o\"", "\xF6"},
        {"Mu\"ller", "M\xFCller"},
        {"a\"o\"u\"A\"O\"U\"", "\xE4\xF6\xFC\xC4\xD6\xDC"},
        {"e\" \"a", "e\" \"a"},
        {"ao\"\"", "a\xF6\""},
        {"", ""},
    };
    for (const auto& [text, converted] : cases) {
        EXPECT_EQ(ConvertQuoteUmlauts(text), converted) << text;
        // A second pass changes nothing, so converting text twice gives the same result.
        EXPECT_EQ(ConvertQuoteUmlauts(converted), converted) << text;
    }
}

// The bisection finds the same words in the same order as a scan of the whole lexicon.
TEST(ExpandStems, SameAsAFullScan) {
    // A fixed seed gives the same lexicon on every run.
    std::mt19937 random(7);
    Words all;
    for (int i = 0; i < 400; ++i) {
        std::string w;
        // Words of one to four letters drawn from a, b and c, so short stems match many of them.
        const int length = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < length; ++k)
            w += static_cast<char>('a' + random() % 3);
        all.push_back(w);
    }
    std::sort(all.begin(), all.end());
    // Lexicon keeps duplicates, so they are removed here to match the full scan below.
    all.erase(std::unique(all.begin(), all.end()), all.end());
    const auto lexicon = Lexicon(all);
    // The stems include ones with many matches, a single letter, one longer than any word
    // ("ccccc"), and ones that sort outside the letters used ("zz" and one with a high byte).
    for (const std::string& stem : Words{"aa", "ab", "cc", "abc", "ccccc", "a", "b\xE4", "zz"}) {
        // The first match takes the stem's slot and later ones are appended. When nothing matches,
        // the slot stays empty, which is what ExpandStems must leave.
        Words expected = {"x", ""};
        for (const std::string& w : all) {
            // This is a prefix test: a word shorter than the stem compares unequal and is skipped.
            if (w.compare(0, stem.size(), stem) != 0)
                continue;
            if (expected[1].empty())
                expected[1] = w;
            else
                expected.push_back(w);
        }
        Words words = {"x", stem + "*"};
        ExpandStems(words, words.size(), lexicon);
        EXPECT_EQ(words, expected) << stem;
    }
}

TEST(ParseSearchWords, WordsTypesAndMessages) {
    const auto lexicon = Lexicon({"abc", "abd", "compass", "compute", "computer", "computing",
                                  "count", "known", "well", "xylophone"});
    const std::string kCaption = "Trovella search";
    const std::string stemsOnlyAny = "Stems in search words are permitted only in 'Any word' "
                                     "searches.\r\nThe search type will now be changed to this "
                                     "type.";
    const std::string hyphensOnlyPhrase = "Hyphenated words are permitted only in 'Exact "
                                          "phrase' searches.\r\nThe search type will now be "
                                          "changed to this type.";
    const std::string misplaced = "An asterisk can occur only at the end of a search word.";
    const std::string both = "Stems and hyphenated words cannot be searched together.\r\nStems "
                             "are permitted only in 'Any word' searches, hyphenated words only "
                             "in 'Exact phrase' searches.";
    const auto any = SearchType::AnyWord;
    const auto all = SearchType::AllWords;
    const auto phrase = SearchType::ExactPhrase;
    struct Case {
        std::string text;
        SearchType type;
        Words words; // expected when ok
        bool ok;
        SearchType typeAfter;
        std::string message, title; // "" when none
    };
    // Beyond the noted cases: a repeated word is kept once except in an exact phrase. A stem in
    // another type switches to 'Any word', and a hyphen switches to 'Exact phrase', each with a
    // message. A one-letter stem is refused and named in lower case, and a plain word such as "cd"
    // passes even though it is not in the lexicon.
    const std::vector<Case> cases = {
        {"comput*", any, {"compute", "computer", "computing"}, true, any, "", ""},
        // The first expansion takes the stem's place, the others go to the end; a stem
        // that matches nothing is dropped.
        {"zz* comput* well ab*",
         any,
         {"compute", "well", "abc", "computer", "computing", "abd"},
         true,
         any,
         "",
         ""},
        {"comput* compute", any, {"compute", "computer", "computing"}, true, any, "", ""},
        {"ab* cd", all, {}, false, any, stemsOnlyAny, kCaption},
        {"ab* cd", phrase, {}, false, any, stemsOnlyAny, kCaption},
        {"a*b", any, {}, false, any, misplaced, kCaption},
        {"*ab", any, {}, false, any, misplaced, kCaption},
        {"ab *", any, {}, false, any, misplaced, kCaption},
        {"ab*, cd", any, {"abc", "cd", "abd"}, true, any, "", ""},
        {"x* yz",
         any,
         {},
         false,
         any,
         "The stem 'x*' is too short.\r\nA stem must have at least "
         "two letters.",
         "Invalid input"},
        {"yz X*",
         any,
         {},
         false,
         any,
         "The stem 'x*' is too short.\r\nA stem must have at least "
         "two letters.",
         "Invalid input"},
        {"xy*", any, {"xylophone"}, true, any, "", ""},
        {"Dog dog DOG", any, {"dog"}, true, any, "", ""},
        {"Dog dog DOG", all, {"dog"}, true, all, "", ""},
        {"Dog dog DOG", phrase, {"dog", "dog", "dog"}, true, phrase, "", ""},
        {"well-known", phrase, {"well", "known"}, true, phrase, "", ""},
        {"well-known", all, {}, false, phrase, hyphensOnlyPhrase, kCaption},
        {"well-known", any, {}, false, phrase, hyphensOnlyPhrase, kCaption},
        // Both an asterisk and a hyphen: no type takes them, so the type stays and one
        // message says why (switching would swap the two messages at every click).
        {"caf*-x", any, {}, false, any, both, kCaption},
        {"ab*-cd", phrase, {}, false, phrase, both, kCaption},
        {"ab* c-d", all, {}, false, all, both, kCaption},
        {"12 34 !", all, {}, false, all, "No words given.", "Invalid input"},
        {"", any, {}, false, any, "No words given.", "Invalid input"},
    };
    for (const Case& c : cases) {
        ScriptedHost host;
        const ParsedQuery q = ParseSearchWords(c.text, c.type, lexicon, kCaption, host);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(q.ok, c.ok);
        EXPECT_EQ(q.type, c.typeAfter);
        // None of these cases sets nothingToMatch; the stems-only case below does.
        EXPECT_FALSE(q.nothingToMatch);
        if (c.ok) {
            EXPECT_EQ(q.words, c.words);
        }
        if (c.message.empty()) {
            EXPECT_TRUE(host.messages.empty());
            continue;
        }
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, c.message);
        EXPECT_EQ(host.messages[0].title, c.title);
        // Messages titled "Invalid input" carry an exclamation icon, and the ones under the
        // caption carry an information icon.
        EXPECT_EQ(host.messages[0].icon,
                  c.title == "Invalid input" ? MsgIcon::Exclamation : MsgIcon::Information);
    }
}

// A caller whose search type was given by the user (trvl) keeps it: the words are
// refused, and the message says so instead of announcing a change.
TEST(ParseSearchWords, WordsOfAnotherTypeAreRefusedWhereTheTypeStays) {
    const auto lexicon = Lexicon({"abc", "known", "well"});
    const std::string stems = "Stems in search words are permitted only in 'Any word' "
                              "searches.\r\nThe search was not run: search with the type 'Any "
                              "word' to use stems.";
    const std::string hyphens = "Hyphenated words are permitted only in 'Exact phrase' "
                                "searches.\r\nThe search was not run: search with the type "
                                "'Exact phrase' to use hyphenated words.";
    const struct {
        std::string text;
        SearchType type;
        std::string message;
    } cases[] = {
        {"ab* cd", SearchType::AllWords, stems},
        {"ab* cd", SearchType::ExactPhrase, stems},
        {"well-known", SearchType::AllWords, hyphens},
        {"well-known", SearchType::AnyWord, hyphens},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedHost host;
        // With OtherTypeNeeded::Refuse, words that need another type fail without a type change,
        // and the message names the type to search with.
        const ParsedQuery q =
            ParseSearchWords(c.text, c.type, lexicon, "C", host, false, OtherTypeNeeded::Refuse);
        EXPECT_FALSE(q.ok);
        // The type comes back as given, where the default call would have switched it.
        EXPECT_EQ(q.type, c.type);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, c.message);
    }
}

TEST(ParseSearchWords, StemsMatchingNothing) {
    const auto lexicon = Lexicon({"alpha", "beta"});
    ScriptedHost host;
    ParsedQuery q = ParseSearchWords("zz* gam*", SearchType::AnyWord, lexicon, "C", host);
    EXPECT_FALSE(q.ok);
    // When every word is a stem that matches nothing, the parse fails with no message and sets
    // nothingToMatch instead.
    EXPECT_TRUE(q.nothingToMatch);
    EXPECT_TRUE(host.messages.empty());
    // Another word keeps the search going: it may still be found.
    q = ParseSearchWords("zz* delta", SearchType::AnyWord, lexicon, "C", host);
    // The unmatched stem is dropped and the plain word remains.
    EXPECT_TRUE(q.ok);
    EXPECT_EQ(q.words, Words{"delta"});
}

} // namespace
} // namespace trovella
