#pragma once
// Where the word extractor delivers the words it accepts: the lexicon of an index run
// implements it, tests and benchmarks count or record.

#include <cstddef>
#include <string_view>

namespace trovella {

class WordSink {
public:
    virtual ~WordSink() = default;
    // One occurrence of word (lower case, letters only, 1-60 characters) in the current
    // file. The view is valid only during the call.
    virtual void RecordOccurrence(std::string_view word) = 0;
    // The number of distinct words recorded so far in the run (for the progress label).
    virtual std::size_t DistinctWordCount() const = 0;
};

} // namespace trovella
