#pragma once
// A document's text as its reader finds it, piece by piece (UTF-8), made engine text as it
// comes: "&", "<" and ">" as references first (so that nothing reads as markup or a
// reference the document did not hold), then decoded as a UTF-8 file is; "\n" becomes
// CR LF. The text stops at its cap, and what it holds is counted in the reader's share of
// the memory budget before it is held.

#include "base/Status.h"
#include "documents/ReaderMemory.h"
#include "text/FileEncoding.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace trovella {

class EngineTextWriter {
public:
    // Appends to out, which holds at most maxBytes. memory, when given, is the share
    // that the text is held under.
    EngineTextWriter(std::string& out, std::size_t maxBytes, ReaderMemory::Share* memory = nullptr)
        : out_(out), maxBytes_(maxBytes), memory_(memory) {}

    // Appends utf8; false once no more is taken: the text is full (cut), or the wait for
    // memory was stopped (Status says so).
    bool Append(std::string_view utf8);
    // Whether some of the text was left out: at the cap, or by CutHere.
    bool Cut() const { return cut_; }
    // Leaves the rest of the document out (a PDF page that passed the memory limit).
    void CutHere() { cut_ = true; }
    // Not ok when the reading was stopped while it waited for memory.
    const Status& status() const { return status_; }

    // The text's length now, and back to it: a part read again in another way (a page
    // that is no XML read as HTML) takes the place of what its first reading gave.
    std::size_t Mark() const { return out_.size(); }
    void Rollback(std::size_t mark);

    // Ends the text: a character cut short becomes a space (as at the end of a file).
    void EndDecoding();
    // Ends the document's text. A cut text ends without a line end, a whole one with one
    // (DocumentText.h), so that whoever holds the text knows whether it is whole.
    void Finish();

private:
    std::string& out_;
    std::size_t maxBytes_;
    ReaderMemory::Share* memory_;
    TextDecoder decoder_{FileEncoding::Utf8};
    std::string escaped_, decoded_; // scratch, kept between pieces
    bool cut_ = false;
    Status status_;
};

// A title or description: one line of engine text, of 64 KiB at most.
std::string EngineLine(std::string_view utf8);

} // namespace trovella
