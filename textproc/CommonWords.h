#pragma once
// The short list of common words ("cwds.txt") that the index counts at most once per
// file, with one seen-in-this-file flag per word.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovella {

class CommonWords {
public:
    static constexpr std::size_t kMaxEntries = 1000;

    // An empty list: no word is common.
    CommonWords() = default;
    // The list of words (at most kMaxEntries, else the list stays empty). Entries are
    // matched exactly, byte for byte; their order does not matter and duplicates
    // count once.
    explicit CommonWords(std::vector<std::string> words);

    std::size_t size() const { return words_.size(); }
    bool empty() const { return words_.empty(); }
    // The entries in byte order, without duplicates.
    const std::vector<std::string>& Words() const { return words_; }

    bool Contains(std::string_view word) const { return Find(word) != kNone; }

    // False for a word that is not listed; for a listed word, its seen-in-this-file
    // flag, which is set afterwards.
    bool IsRepeated(std::string_view word) {
        std::uint16_t i = Find(word);
        if (i == kNone)
            return false;
        bool seen = seen_[i] != 0;
        seen_[i] = 1;
        return seen;
    }

    // Clears every seen-in-this-file flag (at the start of each file).
    void ClearSeen();

private:
    static constexpr std::uint16_t kNone = 0xFFFF;
    // Words up to this length are held inline in the hash slots as two 64-bit keys,
    // so a lookup is a hash and two compares; longer ones are searched by halving.
    static constexpr std::size_t kInline = 16;
    struct Slot {
        std::uint64_t a = 0, b = 0;
        std::uint16_t index = kNone;
        std::uint8_t length = 0;
    };
    std::uint16_t Find(std::string_view word) const;
    std::size_t SlotOf(std::uint64_t a, std::uint64_t b, std::size_t length) const;

    std::vector<std::string> words_;
    std::vector<std::uint8_t> seen_;
    std::vector<Slot> slots_;              // open addressing, a power of two
    unsigned shift_ = 60;                  // 64 - log2(slots_.size())
    std::vector<std::uint16_t> longWords_; // indexes of longer words, in byte order
    std::size_t maxLength_ = 0;
};

// Reads a common-word file (lines end at CR LF, CR or LF): spaces trimmed from every line; empty
// lines and lines starting with "'" (comments) skipped; every other line is one entry. A file that
// cannot be read, or holds more than 1000 entries, gives an empty list (silently).
CommonWords LoadCommonWords(const std::string& path);

} // namespace trovella
