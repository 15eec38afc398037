#pragma once
// The scanner that reads an indexed file itself. The index only knows how often a word
// occurs in a file, not where; so the phrase test of an "Exact phrase" search and the
// extracts of the reports both read the file again.
//
// A file is read in chunks of kScanChunkSize bytes from offset kScanChunkSize × c. The
// chunks are read as one text, the words' text of the file as the index run read its
// words (WordText.h: the same markup, character references and letters), so that a
// phrase of indexed words is found where its words are. Each chunk becomes a display
// text (in its own case, references decoded, markup blanked, CR shown as "/") and a twin
// of the same length for matching: the lower-case letters of the words, every other
// character a space.
//
// A phrase is looked for in the whole text as it is read (PhraseMatcher.h), in time
// linear in the file whatever the phrase; a phrase test stops at the first occurrence and
// reads no further. An occurrence belongs to the chunk its first letter lies in and is
// quoted from the text of that chunk and of the chunks on either side of it, and on as
// far as a phrase reaches; a search word of another type is looked for there too.
//
// An extract reads "T} ... passage ...", T being the tenth of the file it lies in
// (1-9, never decreasing within a file), with the search words of the passage wrapped
// in "<b>" and "</b>" (never one inside another) and each run of line breaks written as
// "/ ".
//
// The file is read in the encoding DetectEncoding gives for its first bytes, as the index
// run read it; a document (DocumentKindOf) is read in its text from the user's document
// cache, and its tenths are those of its text. Text is engine text (Windows-1252);
// positions are 0-based.

#include "search/PhraseMatcher.h"
#include "search/QueryParsing.h"
#include "text/FileEncoding.h"
#include "text/WordText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace trovella {

inline constexpr std::size_t kScanChunkSize = 4096;

struct ScanSettings {
    // The actual search words: lower case, letters only, in search order. An empty
    // word is never found, and a phrase holding one never occurs.
    std::vector<std::string> searchWords;
    // ExactPhrase looks for the words as a phrase; the other types for each word on
    // its own.
    SearchType searchType = SearchType::AnyWord;
    // List index of the size of extract ("1" to "9"): an extract reaches
    // (index + 1) × 10 non-space characters to each side. Clamped to 0..8.
    int sizeOfExtractIndex = 4;
    // The most extracts a report shows per file; negative (-1) for no limit. The scan
    // stops once it holds more than extractsFactor × maxNumExtracts extracts, so that
    // a report can tell that more exist.
    int maxNumExtracts = -1;
    int extractsFactor = 4;
    // Match the words whatever their accents ("cafe" finds "café" and "CAFÉ").
    bool ignoreAccents = false;
};

class ExtractScanner {
public:
    ScanSettings settings;
    // Stop at the first phrase occurrence and build no extract. Set before ScanFile.
    bool phraseTestOnly = false;

    // Scans one file, opened read-only. Afterwards extracts() holds the extracts of
    // this file (extract mode) or phraseFound() tells whether the phrase occurs
    // (phrase test). A file that cannot be opened or is not a regular file yields
    // nothing; a read error ends the scan quietly and keeps what was collected.
    // Overwrites the results of the previous scan.
    void ScanFile(const std::string& path);

    bool phraseFound() const { return phraseFound_; }
    int numExtracts() const { return static_cast<int>(extracts_.size()); }
    const std::vector<std::string>& extracts() const { return extracts_; }

    // The tenth marker for an occurrence at `position` of the chunk that starts at
    // character `chunkStart` of a file of `fileLength` bytes: the tenth the
    // occurrence lies in, clamped to 1..9 and never below the highest marker given
    // since the scan began. Records it as the highest.
    int UpdateTenth(std::int64_t chunkStart, std::size_t position, std::int64_t fileLength);

private:
    // text in lower case, and without accents when they are ignored.
    std::string Comparable(std::string_view text) const;
    struct Window;
    // Where a chunk's text begins in the joined text, and the character its position
    // 0 stands for in the tenth markers.
    struct Section {
        std::int64_t start = 0;
        std::int64_t chunkStart = 0;
        // The file's bytes per character of the chunk's text (1 unless it was decoded),
        // so that a position in the text is a position in the file for the markers.
        double bytesPerChar = 1.0;
    };
    // Per search word in the extract scan: its next whole occurrence in the chunk
    // (npos: none), or, while `open`, where its search goes on once more text is read.
    struct WordState {
        std::size_t pos = 0;
        bool open = true;
    };

    // Reads the next chunk and joins its text on; sets atEnd_ at the end of the file.
    void ReadChunk();
    // The text that occurrences beginning in chunk c may use, as far as it is read: the
    // chunks from c-1 to last (at least c+1).
    Window WindowFor(std::int64_t c, std::int64_t last = 0) const;
    // Scans the occurrences that begin in chunk c, reading further chunks as they need
    // them. False once the scan is to stop.
    bool ScanChunk(std::int64_t c, int halfWidth, std::int64_t fileLength);
    // The extract around `position` of the window for `word`; `end` gets the last
    // character it covers. Needs more text while the passage may reach past the window.
    bool BuildExtract(const Window& w, std::size_t position, const std::string& word, int halfWidth,
                      std::string& extract, std::size_t& end);
    void AddExtract(std::string extract, std::int64_t chunkStart, std::size_t position,
                    std::int64_t fileLength);
    bool LimitExceeded() const;
    bool PhraseMode() const { return settings.searchType == SearchType::ExactPhrase; }
    std::int64_t TextEnd() const { return origin_ + static_cast<std::int64_t>(text_.size()); }
    const Section& SectionOf(std::int64_t c) const {
        return sections_[static_cast<std::size_t>(c - firstSection_)];
    }
    std::int64_t SectionEnd(std::int64_t c) const {
        return c + 1 < chunksRead_ ? SectionOf(c + 1).start : TextEnd();
    }

    bool phraseFound_ = false;
    std::vector<std::string> extracts_;
    int highestTenth_ = 0;

    // What is being scanned: the file open at fd_, or the text of a document.
    int fd_ = -1;
    std::string document_;
    long ReadSource(char* buffer, std::size_t size, std::int64_t offset) const;
    void CloseSource();
    std::int64_t chunksRead_ = 0;
    bool atEnd_ = false;
    std::array<char, kScanChunkSize> chunk_{};
    // A file that is not Windows-1252 is decoded chunk by chunk into decoded_ (engine
    // text); positions for the tenth markers stay those of the file's bytes.
    TextDecoder decoder_;
    std::string decoded_;
    WordText wordText_;
    std::string chunkWords_, chunkShown_; // the texts of the chunk just read

    // The joined display text and its twin, from text position origin_ on: at least the
    // chunk before the one being scanned, that chunk, and what has been read after it.
    std::string text_;
    std::string match_;
    std::int64_t origin_ = 0;
    std::int64_t readEnd_ = 0; // the end of the text read (kept or not)
    // The spaces that the kept text ends with, in both texts.
    std::size_t blankRun_ = 0;
    // Chunks firstSection_ (the one before the chunk being scanned) to the last read.
    std::deque<Section> sections_;
    std::int64_t firstSection_ = 0;
    PhraseMatcher matcher_;

    std::int64_t scanPos_ = 0; // text position; no occurrence before it is left
    std::vector<WordState> wordStates_;
    std::vector<std::size_t> boldStarts_; // where highlighted words begin in an extract
    // The search words as they are matched (without accents when they are ignored), and
    // the text's characters as they are matched.
    std::vector<std::string> words_;
    const std::array<char, 256>* matchChars_ = nullptr;
    std::string phrase_;             // the search words joined by single spaces
    std::size_t lastWordOffset_ = 0; // where the last word begins in phrase_
};

// Finds the first whole-word occurrence of word in text at or after start: one with
// no letter right before or right after it. Sets position to it, or to npos and
// returns false when there is none (always for an empty word).
bool FindWholeWord(std::size_t start, std::string_view text, std::string_view word,
                   std::size_t& position);

} // namespace trovella
