#pragma once
// Reads a file line by line in chunks, as the program reads text files everywhere:
// a line ends at CR LF or at a lone CR; a lone LF stays inside the line. Optionally
// every LF ends a line too (files whose lines end in LF only). NUL and every other
// byte are ordinary line content. Only as much of the file is read as the caller
// asks for: no whole-file load.

#include "base/Status.h"
#include "text/FileEncoding.h"

#include <cstddef>
#include <string>
#include <vector>

namespace trovella {

class LineReader {
public:
    static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

    // lfEndsLine: a lone LF ends a line as well. maxKeep: a longer line is handed out
    // cut to maxKeep bytes (Truncated() tells) and the rest of it is skipped.
    explicit LineReader(bool lfEndsLine = false, std::size_t maxKeep = kNoLimit,
                        std::size_t chunkSize = 256 * 1024);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Opens path for reading (closing any file open before). Returns ok, or an IoError
    // with the system's description of the error.
    // The file is read in encoding: its lines are engine text (FileEncoding.h), and a
    // character is never cut between two reads.
    Status Open(const std::string& path, FileEncoding encoding = FileEncoding::Windows1252);
    void Close();

    // Changes whether a lone LF ends a line, for the lines still to come.
    void SetLfEndsLine(bool lfEndsLine) { lfEndsLine_ = lfEndsLine; }

    // The next line, without its line end, into line (its capacity is reused).
    // False at the end of the file or on a read error (then status() is not ok).
    // A file ending with a line end has no empty last line after it.
    bool Next(std::string& line);

    // Whether the last line was longer than maxKeep (and so was cut).
    bool Truncated() const { return truncated_; }

    // Ok, or the last open or read error (an IoError with the system's description).
    const Status& status() const { return status_; }

private:
    bool Fill();
    std::size_t FindLineEnd(std::size_t from);
    // Reads one line into *line; stops after keep bytes when the line is longer.
    // With line null, skips to the start of the next line.
    bool ReadLine(std::string* line, std::size_t keep);

    int fd_ = -1;
    bool lfEndsLine_;
    std::size_t maxKeep_;
    std::string buf_;
    std::size_t chunkSize_;
    // A file in another encoding than 1252 is read into raw_ and decoded into buf_.
    TextDecoder decoder_;
    std::vector<char> raw_;
    std::string decoded_;
    std::size_t pos_ = 0, end_ = 0;
    // Cached positions of the next CR / LF in the buffer; stale when below the
    // position asked for. end_ when there is none in the buffer.
    std::size_t nextCr_ = 0, nextLf_ = 0;
    bool cacheValid_ = false;
    bool eof_ = false;
    bool truncated_ = false;
    Status status_;
};

} // namespace trovella
