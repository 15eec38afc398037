#pragma once
// Turns the text of one file into the words an index run records: the runs of letters
// of its words' text (WordText.h: folded to lower case, markup and character references
// read as the phrase test reads them too), at most 60 characters; each common word
// counted at most once per file; optionally no words with accented letters.
//
// One extractor serves a whole index run: it keeps the tokenizer state (the markup
// flag across lines, the common-word flags of the current file) and its read buffers,
// so extracting a file allocates nothing per line or word.

#include "base/Host.h"
#include "base/Status.h"
#include "text/CommonWords.h"
#include "text/FileEncoding.h"
#include "text/LineReader.h"
#include "text/WordSink.h"
#include "text/WordText.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace trovella {

// The progress label's text for count distinct words found so far.
std::string WordsFoundSoFarText(std::size_t count);

class WordExtractor {
public:
    static constexpr std::size_t kDefaultMaxWordLength = 60;

    // sink, host and control must outlive the extractor.
    WordExtractor(WordSink& sink, Host& host, RunControl& control);

    // The common-word list (see LoadCommonWords); empty until set.
    void SetCommonWords(CommonWords words) { common_ = std::move(words); }
    void LoadCommonWords(const std::string& path);
    const CommonWords& GetCommonWords() const { return common_; }

    // The markup markers: "HTML" (the default) gives "<" and ">", "C" gives "/*" and
    // "*/". Another type leaves the markers unchanged and returns false.
    bool SetTagMarkers(std::string_view type);
    void SetMaxWordLength(std::size_t n) { maxWordLength_ = n; }
    // Leave out words holding an accented letter, Æ, Ð or Þ (either case).
    void SetExcludeSpecialLetters(bool on) { excludeSpecial_ = on; }

    // The distinct-word count last shown on the progress label; starts at 0.
    std::size_t WordsShown() const { return wordsShown_; }
    void SetWordsShown(std::size_t n) { wordsShown_ = n; }

    // Reads the file at path and hands every accepted word to the sink. lineMode:
    // 1 or 3 - a line ends at CR LF or a lone CR; 2 - at every LF too (any other
    // value reads as 1). Lets the host's events run once per line and updates the
    // field Field::DifferentWordsFound when the sink's distinct-word count grew by
    // more than 90. Returns after the whole file, after a line that announces a
    // base64 e-mail attachment, or as soon as control asks to stop (after a line or a
    // word). The caller starts the sink's per-file counts.
    // Returns ok, or an IoError with the system's description of the open or read
    // error (the caller reports it and stops the run).
    Status ExtractWordsFromFile(const std::string& path, int lineMode,
                                FileEncoding encoding = FileEncoding::Windows1252);

    // The same over text in hand (a document's, as DocumentText.h gives it): lines end with
    // CR LF, and nothing in it is markup.
    void ExtractWordsFromText(std::string_view text);

    // The per-line pieces, for callers that feed lines themselves.

    // Starts a new file: clears the common words' seen flags and the markup flag.
    // plainText: the file is no HTML file, so markup never spans lines (WordText.h).
    void BeginFile(bool plainText = false);
    // The current line: lower case already, ending in one space (a sentinel that the
    // scan never examines). The scan position goes back to its start.
    void SetCurrentLine(std::string_view line);
    const std::string& CurrentLine() const { return line_; }
    // Reads the current line as its words' text (WordText::ReadLine) and hands its words
    // to the sink.
    void ProcessLine();
    // The run of letters at the scan position, which moves past it; "" when the run is
    // longer than the maximum word length (an over-long run yields nothing at all).
    // The view is valid until the line changes.
    std::string_view ExtractWordAt();
    std::size_t ScanPosition() const { return pos_; }
    void SetScanPosition(std::size_t p) { pos_ = p; }
    bool InsideMarkup() const { return text_.InsideMarkup(); }
    // False for a word that is not common; for a common word, whether it was already
    // met in this file (and it is marked as met).
    bool IsRepeatedCommonWord(std::string_view word) { return common_.IsRepeated(word); }

    // Deletes backspaces, turns CR LF into CR, then tab, LF, form feed, CR and the
    // no-break space into spaces.
    static void NormaliseWhitespace(std::string& line);

private:
    bool HandleLine(); // true: stop reading this file
    void ScanLine();
    void Accept(std::string_view word);
    void ShowWordsFoundSoFar();

    WordSink& sink_;
    Host& host_;
    RunControl& control_;
    CommonWords common_;
    LineReader reader_;
    WordText text_;
    std::string line_;
    std::size_t pos_ = 0;
    std::size_t maxWordLength_ = kDefaultMaxWordLength;
    bool excludeSpecial_ = false;
    std::size_t wordsShown_ = 0;
};

} // namespace trovella
