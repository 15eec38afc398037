#pragma once
// The text of the large display window and its size limit, without the window: what
// `Output` appends or drops, the buffer-full notice, and the text that `DisplayArray`
// writes in one piece. The window (LargeDisplayWindow) keeps its text box in step with
// this buffer, so the rules are tested without a display.
//
// Text is Windows-1252 with CR LF line ends; lengths count bytes, but the text is cut
// back by whole characters, a reference to one beyond Windows-1252 counting as one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trovella {

// A text view holds far more than the old text boxes did: a listing of 30,000 files fits.
inline constexpr std::int32_t kLargeDisplayMaxOutput = 16 * 1024 * 1024;
inline constexpr std::int32_t kLargeDisplayFallbackMaxOutput = 32768; // for a limit of 0
inline constexpr const char* kLargeDisplayBufferFull = "BUFFER FULL";
// Cut from the end of the text before the notice, so that the notice is not lost at
// the limit.
inline constexpr std::size_t kBufferFullCut = 512;

class LargeDisplayBuffer {
public:
    // What an Output call did to the text, so that the window updates only what changed.
    enum class Change {
        None,     // nothing (the buffer was already full and the notice shown)
        Appended, // text was added at the end
        Replaced, // the text was cut and the notice appended: show it afresh
    };

    std::int32_t maxOutput = kLargeDisplayMaxOutput;
    std::string bufferFullMessage = kLargeDisplayBufferFull;
    bool reportBufferFull = false;

    // Appends text and numCrLfs CR LF pairs under the limit. The test is made before
    // appending, so the text can pass the limit by the last piece; once it has, the
    // text is cut back by kBufferFullCut characters and ends with " ...", a blank line,
    // the notice and a line end, and later calls change nothing until the text is empty
    // again. A piece that cannot be held (out of memory) counts as the buffer filling.
    Change Output(const std::string& text, int numCrLfs);
    // Empties the text; the next Output clears the full state.
    void Clear();

    const std::string& Text() const { return text_; }
    // The text cut back to its first length characters (no effect when shorter).
    void CutTo(std::size_t length);

private:
    std::string text_;
    bool noticeShown_ = false;
};

// The line that tells how many files of a listing the display's limit left out:
// "\x85 4,220 more files not shown: the display is full." (the ellipsis of Windows-1252,
// digits grouped by the locale).
std::string FilesNotShownLine(std::size_t notShown);

// The text that DisplayArray hands to Output in one piece: entries first..last (0-based,
// inclusive) one per line, each followed by CR LF; with separateFolders a blank line
// before an entry whose folder (its text up to and including the last "/") differs from
// the previous entry's. When the next line would take the text past maxOutput, a CR LF
// and fullMessage end it instead and *cut is set; with tellNotShown a CR LF and
// FilesNotShownLine(the number of entries left out) follow the message.
std::string DisplayArrayText(const std::vector<std::string>& entries, std::size_t first,
                             std::size_t last, std::int32_t maxOutput,
                             const std::string& fullMessage, bool separateFolders, bool* cut,
                             bool tellNotShown = false);

} // namespace trovella
