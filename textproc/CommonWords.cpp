#include "textproc/CommonWords.h"

#include "textproc/LineReader.h"

#include <algorithm>

namespace trovella {

namespace {

std::uint32_t Hash(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (char c : s)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

constexpr std::size_t kSlots = 4096; // a power of two, well above twice kMaxEntries
static_assert(kSlots > 2 * CommonWords::kMaxEntries);

} // namespace

CommonWords::CommonWords(std::vector<std::string> words) {
    if (words.size() > kMaxEntries)
        return;
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    words_ = std::move(words);
    seen_.assign(words_.size(), 0);
    slots_.assign(kSlots, kNone);
    for (std::size_t i = 0; i < words_.size(); ++i) {
        maxLength_ = std::max(maxLength_, words_[i].size());
        std::size_t s = Hash(words_[i]) & (kSlots - 1);
        while (slots_[s] != kNone)
            s = (s + 1) & (kSlots - 1);
        slots_[s] = static_cast<std::uint16_t>(i);
    }
}

std::uint16_t CommonWords::Find(std::string_view word) const {
    if (word.size() > maxLength_ || words_.empty())
        return kNone;
    for (std::size_t s = Hash(word) & (kSlots - 1);; s = (s + 1) & (kSlots - 1)) {
        std::uint16_t i = slots_[s];
        if (i == kNone || words_[i] == word)
            return i;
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
