#include "search/PhraseMatcher.h"

#include <cstring>

namespace trovella {

void PhraseMatcher::Start(std::string_view phrase, std::size_t lastWordOffset) {
    found_.clear();
    matched_ = 0;
    count_ = 0;
    end_ = 0;
    inSpace_ = false;
    lastWordOffset_ = lastWordOffset;
    pattern_.clear();
    if (phrase.empty())
        return;
    pattern_.reserve(phrase.size() + 2);
    pattern_ += ' ';
    pattern_ += phrase;
    pattern_ += ' ';
    // fallback_[k]: the longest proper prefix of pattern_[0, k] that is also its suffix.
    fallback_.assign(pattern_.size(), 0);
    for (std::size_t k = 1, len = 0; k < pattern_.size(); ++k) {
        while (len > 0 && pattern_[k] != pattern_[len])
            len = fallback_[len - 1];
        if (pattern_[k] == pattern_[len])
            ++len;
        fallback_[k] = len;
    }
    at_.assign(pattern_.size(), 0);
    // The space before the text.
    Step(' ', -1);
    inSpace_ = true;
}

void PhraseMatcher::Step(char c, std::int64_t at) {
    at_[count_ % at_.size()] = at;
    ++count_;
    while (matched_ > 0 && pattern_[matched_] != c)
        matched_ = fallback_[matched_ - 1];
    if (pattern_[matched_] == c)
        ++matched_;
    if (matched_ < pattern_.size())
        return;
    // The reading ends with the pattern: its last character is the space after it.
    const std::uint64_t space = count_ - 1;
    const std::uint64_t first = space + 2 - pattern_.size();
    found_.push_back(
        {PositionOf(first), PositionOf(first + lastWordOffset_), PositionOf(space - 1) + 1});
    matched_ = fallback_[matched_ - 1];
}

void PhraseMatcher::Feed(std::string_view text, std::int64_t at) {
    end_ = at + static_cast<std::int64_t>(text.size());
    if (pattern_.empty())
        return;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        if (*p == ' ') {
            if (!inSpace_)
                Step(' ', at + (p - text.data()));
            inSpace_ = true;
            // The rest of the run of spaces reads as nothing.
            while (p < end && *p == ' ')
                ++p;
            continue;
        }
        if (matched_ <= 1 && !(inSpace_ && *p == pattern_[1])) {
            // No match is under way and none begins here: only the phrase's first letter
            // after a space begins one, so what lies before the next such letter is
            // passed over at once. It leaves the reading ending with its last character.
            const char want = pattern_[1];
            const char* q = p + 1;
            while ((q = static_cast<const char*>(
                        std::memchr(q, want, static_cast<std::size_t>(end - q)))) &&
                   q[-1] != ' ')
                ++q;
            const char* stop = q ? q : end;
            at_[count_ % at_.size()] = at + (stop - 1 - text.data());
            ++count_;
            inSpace_ = stop[-1] == ' ';
            matched_ = inSpace_ ? 1 : 0;
            p = stop;
            continue;
        }
        Step(*p, at + (p - text.data()));
        inSpace_ = false;
        ++p;
    }
}

void PhraseMatcher::Finish(std::int64_t at) {
    end_ = at;
    if (pattern_.empty())
        return;
    // The space after the text.
    if (!inSpace_)
        Step(' ', at);
    inSpace_ = true;
}

std::int64_t PhraseMatcher::OpenFrom() const {
    // With the pattern's space and at least one letter matched, a match is under way.
    if (matched_ >= 2)
        return PositionOf(count_ - matched_ + 1);
    return end_;
}

} // namespace trovella
