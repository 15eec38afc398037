/*
 * Escapes "&", "<" and ">", makes line ends CR LF and decodes each UTF-8 piece through one decoder
 * kept between pieces, then appends what fits under the cap. Before the string grows, its new
 * capacity plus scratch is held under the memory share. Rollback returns to a Mark; Finish flushes
 * the decoder and strips line ends from a cut text.
 */
#include "documents/EngineText.h"

#include "text/DisplayEntities.h"

#include <algorithm>

namespace trovella {

bool EngineTextWriter::Append(std::string_view utf8) {
    if (cut_ || !status_.ok())
        return false;
    escaped_.clear();
    for (const char c : utf8) {
        switch (c) {
        case '&':
            escaped_ += "&amp;";
            break;
        case '<':
            escaped_ += "&lt;";
            break;
        case '>':
            escaped_ += "&gt;";
            break;
        // A CR is dropped and each LF becomes CR LF, so "a\r\nb" gives one CR LF, not two.
        case '\r':
            break;
        case '\n':
            escaped_ += "\r\n";
            break;
        default:
            escaped_ += c;
        }
    }
    decoded_.clear();
    decoder_.Decode(escaped_.data(), escaped_.size(), decoded_);
    if (decoded_.empty())
        return true;
    // The room left; the inner min keeps it at 0, not wrapping, if out_ already passes the cap.
    // With a cap of 100, 95 held and 10 decoded, keep is 5.
    std::size_t keep = std::min(decoded_.size(), maxBytes_ - std::min(maxBytes_, out_.size()));
    if (keep < decoded_.size()) {
        // Never cut a reference in two: what is left would read as another character.
        keep = CutBeforeSplitReference(decoded_, keep);
        // Nor a CR LF.
        if (keep > 0 && decoded_[keep - 1] == '\r')
            --keep;
        cut_ = true;
    }
    if (out_.size() + keep > out_.capacity()) {
        // The text grows as a string does, and what it will hold is had before it is held.
        const std::size_t needed = out_.size() + keep;
        // Double the capacity or what is needed, but not past the cap: capacity 40, needed 50, cap
        // 100 gives 80; capacity 60 gives 100.
        const std::size_t capacity =
            std::min(std::max(2 * out_.capacity(), needed), std::max(maxBytes_, needed));
        const std::uint64_t scratch = escaped_.capacity() + decoded_.capacity();
        if (memory_ && !memory_->HoldAtLeast(capacity + scratch)) {
            status_ = Status::Unavailable("stopped");
            return false;
        }
        out_.reserve(capacity);
    }
    out_.append(decoded_, 0, keep);
    return !cut_;
}

void EngineTextWriter::Rollback(std::size_t mark) {
    if (mark < out_.size())
        out_.resize(mark);
    // A partial sequence left in the decoder must not join the next piece.
    decoder_.Reset(FileEncoding::Utf8);
    cut_ = false;
}

void EngineTextWriter::EndDecoding() {
    decoded_.clear();
    decoder_.Finish(decoded_);
    if (!decoded_.empty() && !cut_ && status_.ok()) {
        if (out_.size() + decoded_.size() <= maxBytes_)
            out_ += decoded_;
        else
            cut_ = true;
    }
}

void EngineTextWriter::Finish() {
    EndDecoding();
    if (cut_)
        while (out_.ends_with("\r\n"))
            out_.resize(out_.size() - 2);
}

std::string EngineLine(std::string_view utf8) {
    std::string out;
    // No memory share: a line is held only to its 64 KiB cap.
    EngineTextWriter line(out, 64 * 1024);
    line.Append(utf8);
    line.EndDecoding();
    // A line end becomes spaces: "a\nb" gives "a  b".
    std::replace(out.begin(), out.end(), '\r', ' ');
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

} // namespace trovella
