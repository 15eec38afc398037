#include "textproc/CommonWords.h"

#include "textproc/LineReader.h"

#include <algorithm>
#include <cstring>

namespace trovella {

namespace {

struct Key {
    std::uint64_t a = 0, b = 0;
};

template <typename T> T Load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Together with the length, the key holds every byte of a word of 1-16 bytes. The
// loads overlap instead of copying into a padded buffer: no read past the word and no
// stalled store-to-load forwarding in the per-word path.
Key KeyOf(std::string_view w) {
    const char* p = w.data();
    std::size_t n = w.size();
    if (n >= 8)
        return {Load<std::uint64_t>(p), Load<std::uint64_t>(p + n - 8)};
    if (n >= 4)
        return {Load<std::uint32_t>(p) | std::uint64_t{Load<std::uint32_t>(p + n - 4)} << 32, 0};
    return {static_cast<unsigned char>(p[0]) |
                std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
                std::uint64_t{static_cast<unsigned char>(p[n - 1])} << 16,
            0};
}

} // namespace

std::size_t CommonWords::SlotOf(std::uint64_t a, std::uint64_t b, std::size_t length) const {
    // Multiplicative hashing: the top bits of the product depend on every key bit.
    std::uint64_t h = (a ^ (b * 0xC2B2AE3D27D4EB4Full) ^ length) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> shift_);
}

CommonWords::CommonWords(std::vector<std::string> words) {
    if (words.size() > kMaxEntries)
        return;
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    words_ = std::move(words);
    seen_.assign(words_.size(), 0);
    // At most half full, and small enough to stay in the first-level cache.
    std::size_t slots = 16;
    shift_ = 60;
    while (slots < 2 * words_.size()) {
        slots *= 2;
        --shift_;
    }
    slots_.assign(slots, Slot{});
    for (std::size_t i = 0; i < words_.size(); ++i) {
        const std::string& w = words_[i];
        if (w.empty())
            continue;
        maxLength_ = std::max(maxLength_, w.size());
        if (w.size() > kInline) {
            longWords_.push_back(static_cast<std::uint16_t>(i));
            continue;
        }
        Key k = KeyOf(w);
        std::size_t s = SlotOf(k.a, k.b, w.size());
        while (slots_[s].index != kNone)
            s = (s + 1) & (slots - 1);
        slots_[s] =
            Slot{k.a, k.b, static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(w.size())};
    }
}

std::uint16_t CommonWords::Find(std::string_view word) const {
    if (word.size() > maxLength_ || word.empty())
        return kNone;
    if (word.size() > kInline) {
        auto it =
            std::lower_bound(longWords_.begin(), longWords_.end(), word,
                             [&](std::uint16_t i, std::string_view w) { return words_[i] < w; });
        return it != longWords_.end() && words_[*it] == word ? *it : kNone;
    }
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

void CommonWords::ClearSeen() {
    std::fill(seen_.begin(), seen_.end(), 0);
}

CommonWords LoadCommonWords(const std::string& path) {
    // Lines end at CR LF or CR as everywhere, and at a lone LF too: an entry can never
    // hold one, and a list saved by a Unix editor would otherwise be one long line.
    LineReader reader(true, LineReader::kNoLimit, 16 * 1024);
    if (!reader.Open(path).empty())
        return {};
    std::vector<std::string> words;
    std::string line;
    while (reader.Next(line)) {
        std::size_t b = line.find_first_not_of(' ');
        if (b == std::string::npos || line[b] == '\'')
            continue;
        if (words.size() == CommonWords::kMaxEntries)
            return {};
        words.emplace_back(line, b, line.find_last_not_of(' ') + 1 - b);
    }
    if (!reader.Error().empty())
        return {};
    return CommonWords(std::move(words));
}

} // namespace trovella
