/*
 * Keeps the large display's text under a byte limit. Output judges fullness from the length before
 * it appends; on filling it cuts the tail, adds the notice once, and then ignores later text.
 * Clear empties the text and calls Output with nothing, and that empty call is what resets both
 * flags. DisplayArrayText builds a whole listing against the same kind of limit and stops before
 * the first line that would pass it.
 */
#include "reports/LargeDisplayBuffer.h"

#include "base/Codec1252.h"

#include "base/NumberFormat.h"
#include "base/Strings.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace trovella {

namespace {

std::string_view FolderOf(std::string_view entry) {
    const std::size_t slash = entry.find_last_of('/');
    return slash == std::string_view::npos ? std::string_view{} : entry.substr(0, slash + 1);
}

} // namespace

LargeDisplayBuffer::Change LargeDisplayBuffer::Output(const std::string& text, int numCrLfs) {
    if (maxOutput <= 0) // 0 (and a negative value, which no limit can mean) reads as 32768
        maxOutput = kLargeDisplayFallbackMaxOutput;
    const std::size_t n = text_.size();
    // An empty buffer is the only place the full state and the shown notice are reset.
    if (n == 0) {
        reportBufferFull = false;
        noticeShown_ = false;
    } else if (!reportBufferFull && n > static_cast<std::size_t>(maxOutput)) {
        reportBufferFull = true;
    }
    if (!reportBufferFull) {
        try {
            std::string piece = text;
            for (int i = 0; i < numCrLfs; ++i)
                piece += kCrLf;
            text_ += piece;
            return Change::Appended;
        } catch (const std::bad_alloc&) {
            reportBufferFull = true;
        }
    }
    // Once the notice is written, later calls return None here, so the cut below runs once per
    // fill.
    if (noticeShown_)
        return Change::None;
    // Characters, a reference to one beyond Windows-1252 among them, are cut whole.
    std::size_t keep = n;
    for (std::size_t cut = 0; cut < kBufferFullCut && keep > 0; ++cut) {
        // A length of 0 means no reference ends at keep, so one byte is dropped.
        const std::size_t length = ShownReferenceBefore(text_, keep);
        keep -= length > 0 ? length : 1;
    }
    text_.resize(keep);
    text_ += " ...";
    text_ += kCrLf;
    text_ += kCrLf;
    text_ += bufferFullMessage;
    text_ += kCrLf;
    noticeShown_ = true;
    return Change::Replaced;
}

void LargeDisplayBuffer::Clear() {
    text_.clear();
    Output("", 0);
}

void LargeDisplayBuffer::CutTo(std::size_t length) {
    if (length < text_.size())
        text_.resize(length);
}

std::string FilesNotShownLine(std::size_t notShown) {
    return "\x85 " + GroupDigits(static_cast<long long>(notShown)) +
           (notShown == 1 ? " more file" : " more files") + " not shown: the display is full.";
}

std::string DisplayArrayText(const std::vector<std::string>& entries, std::size_t first,
                             std::size_t last, std::int32_t maxOutput,
                             const std::string& fullMessage, bool separateFolders, bool* cut,
                             bool tellNotShown) {
    if (cut)
        *cut = false;
    std::string s;
    const std::size_t limit =
        static_cast<std::size_t>(maxOutput > 0 ? maxOutput : kLargeDisplayFallbackMaxOutput);
    for (std::size_t i = first; i <= last && i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        // With limit 100 and 95 bytes built, a 4-byte entry plus CR LF makes 101, so the listing
        // stops before it.
        if (s.size() + std::string_view(kCrLf).size() + entry.size() > limit) {
            s += kCrLf;
            s += fullMessage;
            if (tellNotShown) {
                s += kCrLf;
                // With 10 entries, last 9 and a stop at i = 6, entries 6 to 9 are left out: 9 - 6
                // + 1 = 4. The min keeps last inside the vector.
                s += FilesNotShownLine(std::min(last, entries.size() - 1) - i + 1);
            }
            if (cut)
                *cut = true;
            break;
        }
        // The first entry shown never gets a blank line before it.
        if (i > first && separateFolders && FolderOf(entry) != FolderOf(entries[i - 1]))
            s += kCrLf;
        s += entry;
        s += kCrLf;
    }
    return s;
}

} // namespace trovella
