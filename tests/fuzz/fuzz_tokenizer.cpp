// Bytes -> a file -> the word extractor in each line mode. Every word handed out must
// be 1-60 letters, lower case where the letter tables have a lower case.

#include "base/Host.h"
#include "base/Letters.h"
#include "text/WordExtractor.h"

#include "tests/fuzz/FuzzFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace trovella;

class CheckingSink : public WordSink {
public:
    std::size_t count = 0;
    void RecordOccurrence(std::string_view word) override {
        if (word.empty() || word.size() > 60)
            std::abort();
        for (char c : word)
            if (!IsLetterChar(c) || LowerCase(std::string(1, c)) != std::string(1, c))
                std::abort();
        ++count;
    }
    std::size_t DistinctWordCount() const override { return count; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = fuzz::TempPath("fuzz_tokenizer.htm");
    if (!fuzz::WriteInput(path, data, size))
        return 0;

    CheckingSink sink;
    NullHost host;
    RunControl control;
    WordExtractor extractor(sink, host, control);
    extractor.SetTagMarkers(size > 0 && data[0] == '/' ? "C" : "HTML");
    extractor.SetCommonWords(CommonWords({"the", "and", "a", "abcdefghijklmnopqrstuvwxyz"}));
    extractor.SetExcludeSpecialLetters(size > 1 && (data[1] & 1));
    for (int mode : {1, 2, 3})
        if (!extractor.ExtractWordsFromFile(path, mode).ok())
            std::abort();
    std::remove(path.c_str());
    return 0;
}
