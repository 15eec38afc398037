/*
 * Tests ScaledCount, Lexicon and PostingStore. A Lexicon is driven in a fixed order: StartRun
 * once, then for each file StartFileCounts, a RecordOccurrence per word, and FinishFile with a
 * growing file number. FinishFile scales each count against that file's top count and reports the
 * result as per-word postings read back through ForEachPosting. Ids follow first appearance, while
 * SortedIds follows byte order. PostingStore is checked on its own against a random model of
 * interleaved appends.
 */
#include "indexing/Lexicon.h"
#include "indexing/PostingStore.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <map>
#include <random>

namespace trovella {
namespace {

// Every (count, maximum) pair against floating-point rounding in the default
// round-to-nearest-even mode, where c x 255 / m is exact whenever it is a half.
TEST(ScaledCount, MatchesRoundHalfToEvenForEveryPair) {
    // The model depends on the default rounding mode; under any other mode nearbyint would round
    // halves differently.
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    for (unsigned m = 1; m <= 255; ++m)
        for (unsigned c = 1; c <= m; ++c) {
            // Halves such as 25.5 are exact in double, so ties-to-even decides the expected value.
            const double exact = static_cast<double>(c) * 255.0 / m;
            const unsigned expected =
                m == 255 ? c : std::max(1u, static_cast<unsigned>(std::nearbyint(exact)));
            ASSERT_EQ(ScaledCount(c, m), expected) << c << "/" << m;
        }
}

TEST(ScaledCount, Examples) {
    EXPECT_EQ(ScaledCount(1, 10), 26); // 25.5 -> even 26
    EXPECT_EQ(ScaledCount(1, 4), 64);  // 63.75
    EXPECT_EQ(ScaledCount(1, 2), 128); // 127.5 -> even 128
    EXPECT_EQ(ScaledCount(3, 6), 128);
    EXPECT_EQ(ScaledCount(255, 255), 255);
    EXPECT_EQ(ScaledCount(1, 255), 1);
    EXPECT_EQ(ScaledCount(1, 1), 255);
}

// Collects file → value for a word; Find gives 0 for an unknown word, which fails the test and
// leaves the map empty.
std::map<std::uint32_t, int> Postings(const Lexicon& lex, std::string_view word) {
    std::map<std::uint32_t, int> out;
    Lexicon::Id id = lex.Find(word);
    EXPECT_NE(id, 0u) << word;
    if (id != 0)
        lex.ForEachPosting(id, [&](PostingStore::Posting p) { out[p.file] = p.value; });
    return out;
}

// FinishFile is called only when a count was recorded, so a file with no words adds no postings.
void RecordFile(Lexicon& lex, std::uint32_t fileNumber,
                std::initializer_list<std::pair<const char*, int>> words) {
    lex.StartFileCounts();
    for (auto [w, n] : words)
        for (int i = 0; i < n; ++i)
            lex.RecordOccurrence(w);
    if (lex.MaxCount() > 0) {
        EXPECT_TRUE(lex.FinishFile(fileNumber));
    }
}

// In file 1 beta scales as 1 × 255 / 10 = 25.5, which becomes 26; in file 2 as 1 × 255 / 4 =
// 63.75, which becomes 64; in file 4 all counts are 1, so each becomes 255.
TEST(Lexicon, ScalesEachFileAgainstItsMostFrequentWord) {
    Lexicon lex;
    lex.StartRun();
    RecordFile(lex, 1, {{"alpha", 10}, {"beta", 1}});
    RecordFile(lex, 2, {{"alpha", 4}, {"beta", 1}});
    RecordFile(lex, 3, {{"gamma", 300}, {"beta", 2}});
    RecordFile(lex, 4, {{"delta", 1}, {"beta", 1}, {"alpha", 1}});
    EXPECT_EQ(Postings(lex, "alpha"), (std::map<std::uint32_t, int>{{1, 255}, {2, 255}, {4, 255}}));
    // 300 occurrences saturate at 255; beta's 2 then scale as 2 (m = 255).
    EXPECT_EQ(Postings(lex, "beta"),
              (std::map<std::uint32_t, int>{{1, 26}, {2, 64}, {3, 2}, {4, 255}}));
    EXPECT_EQ(Postings(lex, "gamma"), (std::map<std::uint32_t, int>{{3, 255}}));
}

// Ids 1 to 5 follow first appearance, and the two spellings of the street word are distinct words.
// SortedIds compares unsigned bytes, so a byte above 0x7F sorts after 'z', and "strasse" comes
// before the spelling whose fifth byte is high.
TEST(Lexicon, IdsFollowFirstAppearanceAndSortedIdsFollowBytes) {
    Lexicon lex;
    lex.StartRun();
    RecordFile(lex, 1, {{"zebra", 1}, {"strasse", 1}});
    RecordFile(lex, 2, {{"\xE4rger", 1}, {"zebra", 3}});
    RecordFile(lex, 10,
               {{"stra\xDF"
                 "e",
                 1},
                {"apple", 1}});
    ASSERT_EQ(lex.DistinctWordCount(), 5u);
    EXPECT_EQ(lex.Find("zebra"), 1u);
    EXPECT_EQ(lex.Find("strasse"), 2u);
    EXPECT_EQ(lex.Find("\xE4rger"), 3u);
    EXPECT_EQ(lex.Find("stra\xDF"
                       "e"),
              4u);
    EXPECT_EQ(lex.Find("apple"), 5u);
    EXPECT_EQ(lex.Find("missing"), 0u);
    std::vector<std::string> sorted;
    for (Lexicon::Id id : lex.SortedIds())
        sorted.emplace_back(lex.Word(id));
    EXPECT_EQ(sorted, (std::vector<std::string>{"apple", "strasse",
                                                "stra\xDF"
                                                "e",
                                                "zebra", "\xE4rger"}));
}

// The next StartFileCounts discards the unfinished file's counts, so MaxCount is 0. In file 1,
// "stopped" then scales as 1 × 255 / 2 = 127.5, which becomes 128.
TEST(Lexicon, UnfinishedFileLeavesNoCountsBehind) {
    Lexicon lex;
    lex.StartRun();
    lex.StartFileCounts();
    for (int i = 0; i < 50; ++i)
        lex.RecordOccurrence("stopped"); // the run stopped inside this file
    lex.StartFileCounts();
    EXPECT_EQ(lex.MaxCount(), 0);
    RecordFile(lex, 1, {{"stopped", 1}, {"other", 2}});
    EXPECT_EQ(Postings(lex, "stopped"), (std::map<std::uint32_t, int>{{1, 128}}));
}

// FinishFile refuses a number not above the last finished one, one above kMaxFileNumber, and 0.
TEST(Lexicon, FileNumbersMustGrow) {
    Lexicon lex;
    lex.StartRun();
    RecordFile(lex, 5, {{"a", 1}});
    lex.RecordOccurrence("a");
    EXPECT_FALSE(lex.FinishFile(5));
    EXPECT_FALSE(lex.FinishFile(PostingStore::kMaxFileNumber + 1));
    EXPECT_TRUE(lex.FinishFile(6));
    EXPECT_FALSE(lex.FinishFile(0));
}

// Many lists filled in interleaved order, with gaps that need one, two and three
// varint bytes, against a plain model.
TEST(PostingStore, KeepsEveryListAgainstModel) {
    // The seed is fixed. Of every ten appends, seven use gaps up to 100, two use gaps up to 16000
    // and one uses gaps up to 65535, so the lists grow toward kMaxFileNumber at different rates.
    std::mt19937 rng(7);
    PostingStore store;
    std::vector<std::vector<PostingStore::Posting>> model(500);
    for (std::size_t i = 0; i < model.size(); ++i)
        store.AddList();
    for (int step = 0; step < 60000; ++step) {
        const std::size_t list = rng() % model.size();
        const std::uint32_t last = model[list].empty() ? 0 : model[list].back().file;
        const std::uint32_t gapKind = rng() % 10;
        const std::uint32_t gap = gapKind < 7   ? 1 + rng() % 100
                                  : gapKind < 9 ? 1 + rng() % 16000
                                                : 1 + rng() % 65535;
        const auto value = static_cast<std::uint8_t>(1 + rng() % 255);
        // Once a list would pass kMaxFileNumber, Append must return false and the model skips that
        // posting.
        const bool fits = last + gap <= PostingStore::kMaxFileNumber;
        ASSERT_EQ(store.Append(list, last + gap, value), fits);
        if (fits)
            model[list].push_back({last + gap, value});
    }
    std::uint64_t total = 0;
    for (std::size_t list = 0; list < model.size(); ++list) {
        std::vector<PostingStore::Posting> got;
        store.ForEach(list, [&](PostingStore::Posting p) { got.push_back(p); });
        ASSERT_EQ(got.size(), model[list].size()) << list;
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].file, model[list][i].file) << list << " " << i;
            ASSERT_EQ(got[i].value, model[list][i].value) << list << " " << i;
        }
        total += got.size();
    }
    // PostingCount counts only the accepted appends.
    EXPECT_EQ(store.PostingCount(), total);
    // LastFile gives a list's last file number, so appending it again is refused, as is an index
    // past the last list.
    EXPECT_FALSE(store.Append(0, store.LastFile(0), 1)); // not above the last file
    EXPECT_FALSE(store.Append(model.size(), 1, 1));      // no such list
}

} // namespace
} // namespace trovella
