#pragma once
// The short list of common words ("cwds.txt") that the index counts at most once per
// file, with one seen-in-this-file flag per word.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    struct Key {
        std::uint64_t a = 0, b = 0;
    };
    template <typename T> static T Load(const char* p) {
        T v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    // Together with the length, the key holds every byte of a word of 1-16 bytes. The
    // loads overlap instead of copying into a padded buffer: no read past the word and
    // no stalled store-to-load forwarding in the per-word path.
    static Key KeyOf(std::string_view w) {
        const char* p = w.data();
        std::size_t n = w.size();
        if (n >= 8)
            return {Load<std::uint64_t>(p), Load<std::uint64_t>(p + n - 8)};
        if (n >= 4)
            return {Load<std::uint32_t>(p) | std::uint64_t{Load<std::uint32_t>(p + n - 4)} << 32,
                    0};
        return {std::uint64_t{static_cast<unsigned char>(p[0])} |
                    std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
                    std::uint64_t{static_cast<unsigned char>(p[n - 1])} << 16,
                0};
    }
    std::size_t SlotOf(std::uint64_t a, std::uint64_t b, std::size_t length) const {
        // Multiplicative hashing: the top bits of the product depend on every key bit.
        std::uint64_t h = (a ^ (b * 0xC2B2AE3D27D4EB4Full) ^ length) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> shift_);
    }
    std::uint16_t FindLong(std::string_view word) const;
    std::uint16_t Find(std::string_view word) const {
        if (word.size() > maxLength_ || word.empty())
            return kNone;
        if (word.size() > kInline)
            return FindLong(word);
        if (!(lengthsByFirst_[static_cast<unsigned char>(word[0])] >> word.size() & 1))
            return kNone;
        Key k = KeyOf(word);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = SlotOf(k.a, k.b, word.size());; s = (s + 1) & mask) {
            const Slot& slot = slots_[s];
            if (slot.index == kNone)
                return kNone;
            if (slot.a == k.a && slot.b == k.b && slot.length == word.size())
                return slot.index;
        }
    }

    std::vector<std::string> words_;
    std::vector<std::uint8_t> seen_;
    std::vector<Slot> slots_;              // open addressing, a power of two
    unsigned shift_ = 60;                  // 64 - log2(slots_.size())
    std::vector<std::uint16_t> longWords_; // indexes of longer words, in byte order
    std::size_t maxLength_ = 0;
    // Bit n set when an inline word of length n starts with that byte: most words that
    // are not common are turned away before hashing.
    std::array<std::uint32_t, 256> lengthsByFirst_{};
};

// Reads a common-word file (lines end at CR LF, CR or LF): spaces trimmed from every line; empty
// lines and lines starting with "'" (comments) skipped; every other line is one entry. A file that
// cannot be read, or holds more than 1000 entries, gives an empty list (silently).
CommonWords LoadCommonWords(const std::string& path);

} // namespace trovella
