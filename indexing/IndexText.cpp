/*
 * Turns a file list and a lexicon into the index text. VersionTimes100, IndexTitle and
 * IsStorableRelativePath shape the version, title and paths. RowEncoder packs one word's postings
 * into a row with runs of zeros shortened. IndexTextWriter collects everything in one buffer and
 * hands it to the output file whenever the buffer fills. The sections must be written in layout
 * order (file entries, end of file list, lexicon, occurrence rows) and then Close called. All
 * writes share one status, so after the first failure nothing more is written.
 */
#include "indexing/IndexText.h"

#include "base/ProgramVersion.h"
#include "base/Strings.h"

#include <algorithm>
#include <charconv>

namespace trovella {

// Multiplies a decimal version by 100 on its text, with no floating point. "6.7" pads the minor
// part to "70" and gives "670"; "6.125" gives whole "612" and fraction "5", so "612.5"; "0.05"
// gives "005", trimmed to "5". An empty major part or any non-digit gives "0".
std::string VersionTimes100(std::string_view version) {
    const std::size_t point = version.find('.');
    std::string major(version.substr(0, point));
    std::string minor(point == std::string_view::npos ? "" : version.substr(point + 1));
    auto digitsOnly = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (major.empty() || !digitsOnly(major) || !digitsOnly(minor))
        return "0";
    // Moving the point two places: the first two minor digits join the whole part.
    minor.resize(std::max<std::size_t>(minor.size(), 2), '0');
    std::string whole = major + minor.substr(0, 2);
    std::string fraction = minor.substr(2);
    // Strips leading zeros but keeps one digit: for "000" find_first_not_of is npos, so the min
    // keeps the last "0".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return fraction.empty() ? whole : whole + "." + fraction;
}

std::string IndexVersionText() {
    return VersionTimes100(kProgramVersion);
}

std::string IndexTitle(std::string_view title) {
    std::string t(title);
    for (char& c : t) {
        if (c == '"')
            c = '\'';
        else if (c == '\r' || c == '\n')
            c = ' ';
    }
    return std::string(TrimSpaces(t));
}

bool IsStorableRelativePath(std::string_view relativePath) {
#if defined(_WIN32)
    constexpr std::string_view kUnstorable = "\"\r\n";
#else
    constexpr std::string_view kUnstorable = "\"\r\n\\";
#endif
    return relativePath.find_first_of(kUnstorable) == std::string_view::npos;
}

// --- RowEncoder ---

void RowEncoder::Token(std::string_view digits) {
    // The separator goes before every token but the first, so a row never ends with ",".
    if (!first_)
        out_ += ',';
    out_ += digits;
    first_ = false;
}

// A run of k zeros: nothing for 0, "0" for 1 (the row format writes no "-1"), otherwise "-k". The
// 16-byte buffer holds "-" and the at most 10 digits of a uint32.
void RowEncoder::Zeros(std::uint32_t k) {
    if (k == 0)
        return;
    if (k == 1) {
        Token("0");
        return;
    }
    char buf[16];
    buf[0] = '-';
    auto r = std::to_chars(buf + 1, buf + sizeof buf, k);
    Token(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

bool RowEncoder::Add(std::uint32_t file, std::uint8_t value) {
    // done_ is the last column written (1-based), so file must be above it and at most width_.
    // With done_ = 1 and file = 5, the gap of 3 zeros is written as "-3" before the value.
    if (file <= done_ || file > width_)
        return false;
    Zeros(file - done_ - 1);
    char buf[4];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned>(value));
    Token(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
    done_ = file;
    return true;
}

void RowEncoder::Finish() {
    // With no postings, done_ is 0 and the whole row becomes "-F".
    Zeros(width_ - done_);
    // A second Finish then writes nothing, and any later Add returns false.
    done_ = width_;
}

// --- IndexTextWriter ---

IndexTextWriter::IndexTextWriter(std::unique_ptr<OutputFile> file, std::size_t bufferSize)
    : file_(std::move(file)), bufferSize_(std::max<std::size_t>(bufferSize, 1)) {
    // A size of 0 is raised to 1, so each nonempty Put is then written at once.
    buffer_.reserve(bufferSize_);
}

IndexTextWriter::~IndexTextWriter() {
    // Only a writer that was given up on is closed here: its file is dropped anyway.
    if (!closed_ && file_)
        (void)file_->Close();
}

void IndexTextWriter::Put(std::string_view bytes) {
    if (!status_.ok() || closed_)
        return;
    // length_ counts bytes when they are accepted, before they reach the file.
    length_ += bytes.size();
    buffer_.append(bytes);
    // The whole Put is appended first, so one write can be larger than bufferSize_.
    if (buffer_.size() >= bufferSize_)
        WriteBuffer();
}

void IndexTextWriter::PutQuoted(std::string_view text) {
    Put("\"");
    Put(text);
    Put("\"");
}

void IndexTextWriter::PutNumber(std::uint64_t n) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    Put(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void IndexTextWriter::WriteBuffer() {
    if (status_.ok() && !closed_ && !buffer_.empty())
        Fail(file_ ? file_->Write(buffer_.data(), buffer_.size())
                   : Status::Unavailable("The index file is not open"));
    // Cleared in every case, also when an earlier error kept the bytes from being written.
    buffer_.clear();
}

Status IndexTextWriter::Flush() {
    WriteBuffer();
    return status_;
}

Status IndexTextWriter::Close() {
    if (closed_)
        return status_;
    WriteBuffer();
    // Set before the file is closed, so the destructor never closes it a second time, even when
    // this Close fails.
    closed_ = true;
    if (file_) {
        Fail(file_->Close());
    }
    return status_;
}

bool IndexTextWriter::WriteFileEntry(std::string_view relativePath) {
    if (!IsStorableRelativePath(relativePath)) {
        Fail(Status::InvalidInput("The path cannot be stored in the index: " +
                                  std::string(relativePath)));
        return false;
    }
    std::string stored(relativePath);
    std::replace(stored.begin(), stored.end(), '/', '\\');
    PutQuoted(stored);
    EndLine();
    // Can be false because of an earlier error, even when this entry was accepted.
    return status_.ok();
}

void IndexTextWriter::WriteEndOfFileList() {
    PutQuoted(kEndOfFileList);
    EndLine();
}

void IndexTextWriter::WriteLexicon(const Lexicon& lexicon, std::string_view title) {
    PutNumber(lexicon.DistinctWordCount());
    Put(",");
    PutQuoted(IndexTitle(title));
    EndLine();
    for (Lexicon::Id id : lexicon.SortedIds()) {
        // After a failed write, the remaining word lines and the version line are not written.
        if (!status_.ok())
            return;
        PutNumber(id);
        Put(",");
        PutQuoted(lexicon.Word(id));
        EndLine();
    }
    Put(IndexVersionText());
    Put(",");
    PutQuoted(kEndOfLexicon);
    EndLine();
}

void IndexTextWriter::WriteOccurrenceRows(const Lexicon& lexicon, std::uint32_t rowWidth) {
    std::string row;
    const std::size_t n = lexicon.DistinctWordCount();
    for (std::size_t id = 1; id <= n && status_.ok(); ++id) {
        row.clear();
        row += '"';
        RowEncoder encoder(row, rowWidth);
        bool inside = true;
        lexicon.ForEachPosting(static_cast<Lexicon::Id>(id), [&](PostingStore::Posting p) {
            // Once an Add refuses a posting, inside stays false, and the later postings are
            // refused as well.
            inside &= encoder.Add(p.file, p.value);
        });
        // Nothing of this row has been Put yet, so no partial row reaches the file.
        if (!inside) {
            Fail(Status::InvalidInput("An occurrence lies beyond the " + std::to_string(rowWidth) +
                                      " files of the index"));
            return;
        }
        encoder.Finish();
        // The row is built in its own string, so the quote and line end are appended here rather
        // than through EndLine.
        row += "\"\r\n";
        Put(row);
    }
}

} // namespace trovella
