#include "text/CommonWords.h"

#include "text/LineReader.h"

#include <algorithm>
#include <cstring>

namespace trovella {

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
        lengthsByFirst_[static_cast<unsigned char>(w[0])] |= std::uint32_t{1} << w.size();
        Key k = KeyOf(w);
        std::size_t s = SlotOf(k.a, k.b, w.size());
        while (slots_[s].index != kNone)
            s = (s + 1) & (slots - 1);
        slots_[s] =
            Slot{k.a, k.b, static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(w.size())};
    }
}

std::uint16_t CommonWords::FindLong(std::string_view word) const {
    auto it = std::lower_bound(longWords_.begin(), longWords_.end(), word,
                               [&](std::uint16_t i, std::string_view w) { return words_[i] < w; });
    return it != longWords_.end() && words_[*it] == word ? *it : kNone;
}

void CommonWords::ClearSeen() {
    std::fill(seen_.begin(), seen_.end(), 0);
}

CommonWords LoadCommonWords(const std::string& path) {
    // Lines end at CR LF or CR as everywhere, and at a lone LF too: an entry can never
    // hold one, and a list saved by a Unix editor would otherwise be one long line.
    LineReader reader(true, LineReader::kNoLimit, 16 * 1024);
    if (!reader.Open(path).ok())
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
    if (!reader.status().ok())
        return {};
    return CommonWords(std::move(words));
}

} // namespace trovella
