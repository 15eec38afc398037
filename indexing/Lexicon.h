#pragma once
// The lexicon of an index run: every distinct word met so far with its id (1, 2, 3,
// ... in the order of first appearance; a word's id is its row in the data file), the
// counts of the words of the file being read, and, per word, the scaled counts of
// every finished file as postings.
//
// Lookup is by hash; the per-file counts touch only the words of that file; the
// sorted order that the index text needs is made once, at the end (SortedIds).
//
// Use per run: StartRun(); for each file: StartFileCounts(), RecordOccurrence() per
// word (the word extractor calls it), FinishFile(fileNumber) when the file was read
// completely; after the pass the index text and data file writers read the lexicon.

#include "indexing/PostingStore.h"
#include "text/WordSink.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovella {

// The value stored for a word counted c times in a file whose most frequent word was
// counted m times (1 <= c <= m <= 255): c when m is 255, else c x 255 / m rounded to
// the nearest whole number, halves to the even neighbour, and never below 1.
std::uint8_t ScaledCount(unsigned c, unsigned m);

class Lexicon : public WordSink {
public:
    using Id = std::uint32_t;

    // Empties the lexicon and the postings (InitLexicon).
    void StartRun();

    // Sets the counts of the current file to 0 (also those of a file that was not
    // finished).
    void StartFileCounts();

    // One occurrence of word in the current file: a new word gets the next id; the
    // word's count grows by 1 and stops at 255.
    void RecordOccurrence(std::string_view word) override;
    // n occurrences at once, as n calls of RecordOccurrence would record them (the words
    // of a file read on another thread, replayed in the order they first occurred).
    void RecordOccurrences(std::string_view word, unsigned n);
    // The id of word, which gets the next id when it is new; nothing is counted.
    Id Intern(std::string_view word);
    // n occurrences of the word with id (from Intern) in the current file.
    void RecordOccurrencesOf(Id id, unsigned n);
    // The ids counted in the current file so far, in the order they were first counted,
    // and their counts (1..255).
    const std::vector<Id>& CurrentFileIds() const { return touched_; }
    std::uint8_t CurrentCount(Id id) const { return counts_[id]; }
    std::size_t DistinctWordCount() const override { return starts_.size() - 1; }

    // The largest count of any word in the current file; 0 when none was recorded.
    std::uint8_t MaxCount() const { return maxCount_; }

    // Stores the scaled counts of the current file as its column fileNumber and starts
    // the next file's counts. File numbers must grow from file to file and stay within
    // 1..PostingStore::kMaxFileNumber; false (nothing stored) otherwise, and also when
    // the postings' arena is full (32 GiB). A file with no words stores nothing.
    bool FinishFile(std::uint32_t fileNumber);

    // The word with id (1..DistinctWordCount()).
    std::string_view Word(Id id) const {
        return std::string_view(chars_).substr(starts_[id - 1], starts_[id] - starts_[id - 1]);
    }
    // The id of word; 0 when the word is not in the lexicon.
    Id Find(std::string_view word) const;
    // Every id, ordered by word in ascending byte order (unsigned bytes).
    std::vector<Id> SortedIds() const;

    // The postings of the word with id, in increasing file order.
    template <class Fn> void ForEachPosting(Id id, Fn&& fn) const {
        postings_.ForEach(id - 1, std::forward<Fn>(fn));
    }
    // The highest file number of any posting; 0 when there is none.
    std::uint32_t LastFileNumber() const { return lastFile_; }

    const PostingStore& Postings() const { return postings_; }
    // Bytes held by the lexicon, its hash table and postings.
    std::uint64_t BytesUsed() const;

private:
    static std::uint32_t Hash(std::string_view word);
    Id Insert(std::string_view word, std::uint32_t hash);
    void Grow();

    std::string chars_;                    // the words one after the other
    std::vector<std::uint32_t> starts_{0}; // word id's bytes: [starts_[id-1], starts_[id])
    // Open addressing with linear probing: (hash << 32 | id), 0 = empty slot.
    std::vector<std::uint64_t> slots_ = std::vector<std::uint64_t>(1024, 0);
    std::vector<std::uint8_t> counts_{0}; // by id: count in the current file
    std::vector<Id> touched_;             // ids counted in the current file
    std::uint8_t maxCount_ = 0;
    std::uint32_t lastFile_ = 0;
    PostingStore postings_;
};

} // namespace trovella
