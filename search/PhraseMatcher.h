#pragma once
// Finds every occurrence of a phrase in a text that comes piece by piece, in time linear
// in the text however long the phrase is and however often its start repeats.
//
// The text is the extract scanner's matching text: lower-case letters, every other
// character a space, one character for each character of the file's text. The phrase
// is its words joined by single spaces. It occurs where its words follow each other as
// whole words with nothing but spaces between them: read with each run of spaces as
// one space and a space before and after it, the text holds the phrase with a space on
// either side. (Knuth, Morris and Pratt's search over that reading.)

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace trovella {

class PhraseMatcher {
public:
    struct Occurrence {
        std::int64_t first = 0;    // where its first letter lies in the text
        std::int64_t lastWord = 0; // where its last word begins
        std::int64_t end = 0;      // just after its last letter
    };

    // Starts a text. lastWordOffset: where the last word begins in phrase. An empty
    // phrase is never found.
    void Start(std::string_view phrase, std::size_t lastWordOffset);
    // The next piece of the text, which begins at position at.
    void Feed(std::string_view text, std::int64_t at);
    // The text has ended; at: its end.
    void Finish(std::int64_t at);

    // The occurrences found and not yet taken, in the order of the text.
    std::deque<Occurrence>& Found() { return found_; }
    // The earliest place where an occurrence not found yet may begin: the text so far
    // may still go on into one that begins there.
    std::int64_t OpenFrom() const;

private:
    void Step(char c, std::int64_t at);
    std::int64_t PositionOf(std::uint64_t index) const { return at_[index % at_.size()]; }

    std::string pattern_; // " " + phrase + " "
    std::vector<std::size_t> fallback_;
    std::size_t lastWordOffset_ = 0;
    std::size_t matched_ = 0; // characters of the pattern that the reading ends with
    bool inSpace_ = false;    // the reading ends with a space
    // Where the last characters of the reading lie, by their number in the reading.
    std::vector<std::int64_t> at_;
    std::uint64_t count_ = 0;
    std::int64_t end_ = 0; // the end of the text read so far
    std::deque<Occurrence> found_;
};

} // namespace trovella
