#pragma once
// The text of a file as its words are read from it. The index run takes its words from
// it, and the phrase test and the extracts look for them in it again: one reading for
// both, so that a phrase of indexed words is found where its words are.
//
// The reading, in this order:
//  1. In a file that is not HTML, markup only from a "<" to a ">" on its line
//     (PlainTextMarkup.h).
//  2. Letters to lower case (the letter tables); backspaces deleted; tab, LF, form feed,
//     CR and the no-break space as spaces.
//  3. Character references decoded (DecodeEntities); what still looks like one, an "&"
//     with a ";" after it before any space, blanked (BlankUnknownEntities).
//  4. In an HTML file, markup from each "<" to the first ">" after it, across lines.
// The words are then the runs of letters (IsLetterChar) of what is left. Markup and
// blanked references become one space per character, so that a text shown beside it
// keeps its positions.
//
// Text is engine text (Windows-1252), decoded from the file's encoding already.

#include <cstddef>
#include <string>
#include <string_view>

namespace trovella {

class WordText {
public:
    // A run held back longer than this is read as if its line ended there.
    static constexpr std::size_t kMaxHeld = 64 * 1024;

    // The markers of markup (step 4): "<" and ">" unless set otherwise; both not empty.
    void SetMarkers(std::string_view start, std::string_view end);
    // Starts a file. plainText: the file is no HTML file (step 1 instead of step 4; with
    // markers other than "<" and ">" step 4 all the same).
    void BeginFile(bool plainText);
    bool PlainText() const { return plain_; }
    // Whether the text read last ended inside markup that goes on (step 4).
    bool InsideMarkup() const { return inMarkup_; }

    // Reads line[begin, end), one whole line without its line end, into line, which then
    // holds the words' text of that line and nothing else.
    void ReadLine(std::string& line, std::size_t begin, std::size_t end);

    // Reads the next piece of a file that is read piece by piece, its line ends
    // included; last: the file ends with it. Appends the words' text to words and, unless
    // shown is null, the text as a reader is shown it at the same positions: in its own
    // case, with references decoded (unknown ones stay), markup and every "<" and ">" as
    // spaces, a CR as "/" and the other control characters as spaces.
    // The end of a piece whose reading depends on what follows (an "&" that a ";" may
    // still close, a "<" whose ">" may still come on its line) is held back and read
    // with what follows.
    void ReadPiece(std::string_view piece, bool last, std::string& words, std::string* shown);
    // The characters held back by the last ReadPiece.
    std::size_t Held() const { return held_.size(); }

private:
    // Steps 2 to 4 over words[begin, end), which step 1 has read, moved to the front of
    // words, and shown beside it (the same bytes) when not null.
    void ReadRest(std::string& words, std::size_t begin, std::size_t end, std::string* shown);
    // Step 4 over words[0, n) and shown beside it when not null.
    void BlankMarkup(char* words, char* shown, std::size_t n);
    // Whether piece can settle how the held text reads.
    bool Settles(std::string_view piece) const;
    // Reads the held text; lineEnds: as if its line ended with it.
    void ReadHeld(bool lineEnds, std::string& words, std::string* shown);

    std::string start_ = "<", end_ = ">";
    bool plain_ = false;
    bool inMarkup_ = false;
    std::string held_;
    // What the held text waits for: its first character, "<" or "&".
    char heldFor_ = 0;
    std::string buf_, shownBuf_;
};

} // namespace trovella
