/*
 * Keeps every distinct word of an index run in one character string with end offsets, and finds
 * each word through an open-addressed hash table whose slots pack (hash, id). Ids start at 1, so
 * slot value 0, counts_[0] and the leading 0 of starts_ can serve as "empty" and sentinel. New
 * words enter only through Intern, which RecordOccurrences and word replay both use. Per-file byte
 * counts collect in counts_ and touched_ until FinishFile turns them into scaled postings and
 * clears them.
 */
#include "indexing/Lexicon.h"

#include <algorithm>
#include <functional>

namespace trovella {

// Rounds without floating point by comparing twice the remainder with m. For example, c=1 and m=2
// give num=255, q=127 and twiceRest=2, an exact half with q odd, so q becomes 128.
std::uint8_t ScaledCount(unsigned c, unsigned m) {
    // When m is 255 the scale is the identity; m of 0 would divide by zero, so the raw count,
    // capped at 255, is returned instead.
    if (m == 255 || m == 0)
        return static_cast<std::uint8_t>(std::min(c, 255u));
    const unsigned num = c * 255;
    unsigned q = num / m;
    const unsigned twiceRest = 2 * (num % m);
    if (twiceRest > m || (twiceRest == m && q % 2 == 1))
        ++q;
    return static_cast<std::uint8_t>(std::clamp(q, 1u, 255u));
}

void Lexicon::StartRun() {
    chars_.clear();
    // The shrink_to_fit calls hand back the memory of the previous run, not only its contents.
    chars_.shrink_to_fit();
    starts_.assign(1, 0);
    starts_.shrink_to_fit();
    // The slot count must stay a power of two, since probing uses size-1 as a mask.
    slots_.assign(1024, 0);
    slots_.shrink_to_fit();
    counts_.assign(1, 0);
    counts_.shrink_to_fit();
    touched_.clear();
    maxCount_ = 0;
    lastFile_ = 0;
    postings_.Clear();
}

void Lexicon::StartFileCounts() {
    // Only the ids counted in this file are reset, so the cost follows the file's distinct words
    // rather than the whole lexicon.
    for (Id id : touched_)
        counts_[id] = 0;
    touched_.clear();
    maxCount_ = 0;
}

std::uint32_t Lexicon::Hash(std::string_view word) {
    const std::size_t h = std::hash<std::string_view>{}(word);
    // Folds the high half into the low 32 bits, which become the upper half of a slot.
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

Lexicon::Id Lexicon::Find(std::string_view word) const {
    const std::uint32_t hash = Hash(word);
    const std::size_t mask = slots_.size() - 1;
    // The loop always ends, because Insert keeps the table at most half full, so an empty slot is
    // always met.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0)
            return 0;
        const Id id = static_cast<Id>(slot);
        // The stored hash is compared first, so the word bytes are compared only on a hash match.
        if (static_cast<std::uint32_t>(slot >> 32) == hash && Word(id) == word)
            return id;
    }
}

void Lexicon::RecordOccurrence(std::string_view word) {
    RecordOccurrences(word, 1);
}

void Lexicon::RecordOccurrences(std::string_view word, unsigned n) {
    // With n of 0 the word is not even interned, so it gets no id.
    if (n > 0)
        RecordOccurrencesOf(Intern(word), n);
}

Lexicon::Id Lexicon::Intern(std::string_view word) {
    const std::uint32_t hash = Hash(word);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0)
            return Insert(word, hash);
        if (static_cast<std::uint32_t>(slot >> 32) == hash && Word(static_cast<Id>(slot)) == word)
            return static_cast<Id>(slot);
    }
}

void Lexicon::RecordOccurrencesOf(Id id, unsigned n) {
    if (n == 0)
        return;
    std::uint8_t& count = counts_[id];
    // A count still at 0 means the first occurrence in this file, so each id enters touched_ once
    // per file.
    if (count == 0)
        touched_.push_back(id);
    // Counts saturate: a count of 250 with n=10 becomes 255, and later occurrences change nothing.
    if (count < 255) {
        count = static_cast<std::uint8_t>(std::min(255u, count + n));
        maxCount_ = std::max(maxCount_, count);
    }
}

Lexicon::Id Lexicon::Insert(std::string_view word, std::uint32_t hash) {
    // Because starts_ holds a leading 0, the first word gets id 1. Its posting list, added on the
    // next lines, is number id-1.
    const Id id = static_cast<Id>(starts_.size());
    chars_.append(word);
    starts_.push_back(static_cast<std::uint32_t>(chars_.size()));
    counts_.push_back(0);
    postings_.AddList();
    // Keep the table at most half full.
    if (2 * (starts_.size() - 1) > slots_.size())
        Grow();
    // The mask is read after a possible Grow, so the new word is probed in the final table.
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i] != 0)
        i = (i + 1) & mask;
    slots_[i] = static_cast<std::uint64_t>(hash) << 32 | id;
    return id;
}

void Lexicon::Grow() {
    // Allocates the doubled table and swaps it in; old keeps the previous slots for reinsertion.
    // Ids do not change, and the stored hash saves rehashing the words.
    std::vector<std::uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint64_t slot : old) {
        if (slot == 0)
            continue;
        std::size_t i = static_cast<std::uint32_t>(slot >> 32) & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

bool Lexicon::FinishFile(std::uint32_t fileNumber) {
    // A rejected file number leaves the current counts in place.
    if (fileNumber <= lastFile_ || fileNumber > PostingStore::kMaxFileNumber)
        return false;
    // An empty file does not advance lastFile_.
    if (touched_.empty())
        return true;
    const unsigned m = maxCount_;
    bool stored = true;
    for (Id id : touched_)
        stored &= postings_.Append(id - 1, fileNumber, ScaledCount(counts_[id], m));
    lastFile_ = fileNumber;
    // Counts are reset even when some Append failed.
    StartFileCounts();
    return stored;
}

std::vector<Lexicon::Id> Lexicon::SortedIds() const {
    std::vector<Id> ids(DistinctWordCount());
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = static_cast<Id>(i + 1);
    // std::string_view compares as unsigned bytes (char_traits<char>::lt), the
    // code-unit order of the index text.
    std::sort(ids.begin(), ids.end(), [this](Id a, Id b) { return Word(a) < Word(b); });
    return ids;
}

std::uint64_t Lexicon::BytesUsed() const {
    // Counts capacities, not sizes, so reserved but unused space is included.
    return chars_.capacity() + starts_.capacity() * sizeof(std::uint32_t) +
           slots_.capacity() * sizeof(std::uint64_t) + counts_.capacity() +
           touched_.capacity() * sizeof(Id) + postings_.BytesUsed();
}

} // namespace trovella
