#pragma once
// The scanner that reads an indexed file itself. The index only knows how often a word
// occurs in a file, not where; so the phrase test of an "Exact phrase" search and the
// extracts of the reports both read the file again.
//
// A file is read in chunks of kScanChunkSize bytes from offset kScanChunkSize × c; the
// chunks never overlap, so a phrase that runs across a chunk boundary is not found
// there. A zero byte ends the text of its chunk. Each chunk becomes a display text
// (markup blanked, CR shown as "/", character references decoded) and a twin of the
// same length for matching: lower-case letters, every other character a space.
//
// An extract reads "T} ... passage ...", T being the tenth of the file it lies in
// (1-9, never decreasing within a file), with the search words of the passage wrapped
// in "<b>" and "</b>" and each run of line breaks written as "/ ".
//
// Text is Windows-1252; positions are 0-based.

#include "search/QueryParsing.h"

#include <array>
#include <cstddef>
#include <cstdint>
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
    void ScanChunk(std::int64_t chunkStart, std::int64_t fileLength);
    // The extract around `position` of the chunk texts for `word`; sets scanPos_ to
    // the last character it covers.
    std::string BuildExtract(std::size_t position, const std::string& word, int halfWidth);
    void AddExtract(std::string extract, std::int64_t chunkStart, std::size_t position,
                    std::int64_t fileLength);
    bool LimitExceeded() const;
    bool PhraseMode() const { return settings.searchType == SearchType::ExactPhrase; }

    bool phraseFound_ = false;
    std::vector<std::string> extracts_;
    int highestTenth_ = 0;

    std::array<char, kScanChunkSize> chunk_{};
    std::string chunkText_;      // display text of the current chunk
    std::string chunkMatchText_; // same length: lower-case letters, else spaces
    std::size_t scanPos_ = 0;
    std::vector<std::size_t> nextWordPos_; // per search word, while a chunk is scanned
    std::string phrase_;                   // the search words joined by single spaces
    std::size_t lastWordOffset_ = 0;       // where the last word begins in phrase_
};

// Finds the first whole-word occurrence of word in text at or after start: one with
// no letter right before or right after it. Sets position to it, or to npos and
// returns false when there is none (always for an empty word).
bool FindWholeWord(std::size_t start, std::string_view text, std::string_view word,
                   std::size_t& position);

// Blanks markup and control characters in bytes[0..size) and returns the length of
// the text, which ends at the first zero byte. Every "<" opens a level of markup and
// every ">" closes one (never below none); both, and everything inside markup,
// become spaces. Outside markup a CR becomes "/" and other codes below 32 spaces.
// Bytes from the zero byte on are left alone.
std::size_t MaskMarkup(char* bytes, std::size_t size);

// Replaces each short character reference (an "&" whose first following ";" is at
// most five characters further on) by as many spaces.
void BlankShortReferences(std::string& text);

// Replaces every character that is not a letter by a space.
void KeepLettersOnly(std::string& text);

// Whether phrase starts at position p of text when every run of spaces of the text
// from p on counts as one space, and ends there at a space or at the end of the text.
// lastWordPos gets the position in text that phrase offset lastWordOffset matched.
bool PhraseOccursAt(std::string_view text, std::size_t p, std::string_view phrase,
                    std::size_t lastWordOffset, std::size_t& lastWordPos);

} // namespace trovella
