/*
 * Reads lines in chunks. Open resets all state and opens the file. Fill refills buf_, straight
 * from the file for Windows-1252 or through raw_ and the decoder otherwise. FindLineEnd finds the
 * next line end using cached CR and LF positions. ReadLine builds one line across refills, and
 * Next skips the rest of a cut line before reading the next. Errors are kept in status_ and end
 * reading.
 */
#include "text/LineReader.h"

#include "base/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace trovella {

namespace {

Status SystemError(int err) {
    return Status::IoError(std::system_category().message(err));
}

} // namespace

LineReader::LineReader(bool lfEndsLine, std::size_t maxKeep, std::size_t chunkSize)
    : lfEndsLine_(lfEndsLine), maxKeep_(maxKeep), buf_(std::max<std::size_t>(chunkSize, 16), '\0'),
      chunkSize_(buf_.size()) {}

LineReader::~LineReader() {
    Close();
}

Status LineReader::Open(const std::string& path, FileEncoding encoding) {
    Close();
    decoder_.Reset(encoding);
    // The decoding path swaps in buffers of other sizes, so buf_ goes back to one chunk for each
    // new file.
    buf_.resize(chunkSize_);
    pos_ = end_ = 0;
    cacheValid_ = false;
    eof_ = false;
    truncated_ = false;
    status_ = Status::Ok();
    fd_ = OpenRegularFile(path);
    if (fd_ < 0) {
        // With eof_ set, Fill returns false at once, so a file that failed to open reads as empty.
        eof_ = true;
        // A FIFO or device put where a file was reads as an empty file: nothing to hang
        // on, nothing worth stopping a run for.
        if (errno != ENODEV)
            status_ = SystemError(errno);
    }
    return status_;
}

void LineReader::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool LineReader::Fill() {
    // The buffer is emptied first, and the CR/LF cache dropped, because its positions refer to the
    // old contents.
    pos_ = end_ = 0;
    cacheValid_ = false;
    if (eof_ || fd_ < 0)
        return false;
    if (decoder_.PassesThrough()) {
        for (;;) {
            ssize_t n = ::read(fd_, buf_.data(), buf_.size());
            if (n > 0) {
                end_ = static_cast<std::size_t>(n);
                return true;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                status_ = SystemError(errno);
            eof_ = true;
            return false;
        }
    }
    raw_.resize(chunkSize_);
    decoded_.clear();
    // Decoded text can be longer than the raw bytes, since a character beyond Windows-1252 becomes
    // a reference.
    decoded_.reserve(chunkSize_ + chunkSize_ / 2);
    // A read may end inside a character, which the decoder holds back: read on until
    // there is text or the file ends.
    while (decoded_.empty()) {
        ssize_t n = ::read(fd_, raw_.data(), raw_.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            status_ = SystemError(errno);
        if (n <= 0) {
            eof_ = true;
            // Finish turns a character still held back into a space, so a file cut inside a
            // character still ends its last line.
            decoder_.Finish(decoded_);
            break;
        }
        decoder_.Decode(raw_.data(), static_cast<std::size_t>(n), decoded_);
    }
    if (decoded_.empty())
        return false;
    buf_.swap(decoded_); // decoded_ keeps the old buffer's capacity for the next read
    end_ = buf_.size();
    return true;
}

std::size_t LineReader::FindLineEnd(std::size_t from) {
    auto find = [&](char c) {
        const void* hit = std::memchr(buf_.data() + from, c, end_ - from);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - buf_.data()) : end_;
    };
    // Each memchr result is reused until pos passes it. With CRs at 10 and 50, a search from 0
    // finds 10; from 11 the cached 10 is stale, so the search runs again and finds 50.
    if (!cacheValid_ || nextCr_ < from)
        nextCr_ = find('\r');
    if (lfEndsLine_ && (!cacheValid_ || nextLf_ < from))
        nextLf_ = find('\n');
    cacheValid_ = true;
    return lfEndsLine_ ? std::min(nextCr_, nextLf_) : nextCr_;
}

bool LineReader::ReadLine(std::string* line, std::size_t keep) {
    bool any = false;
    for (;;) {
        if (pos_ == end_ && !Fill())
            break;
        any = true;
        std::size_t stop = FindLineEnd(pos_);
        std::size_t n = stop - pos_;
        if (line) {
            // Take the example of keep 5, 3 bytes kept and 4 more before the line end: 2 are taken
            // and pos_ stays inside the line, so that Next skips the rest.
            if (n > keep - line->size()) {
                std::size_t take = keep - line->size();
                line->append(buf_.data() + pos_, take);
                pos_ += take;
                truncated_ = true;
                return true;
            }
            line->append(buf_.data() + pos_, n);
        }
        if (stop == end_) {
            pos_ = end_;
            continue;
        }
        pos_ = stop + 1;
        if (buf_[stop] == '\r') {
            // A CR at the buffer's last byte needs a refill to see whether LF follows, so that CR
            // LF split across two reads ends one line. Fill resets pos_ to 0.
            if (pos_ == end_)
                Fill();
            if (pos_ < end_ && buf_[pos_] == '\n')
                ++pos_;
        }
        break;
    }
    // Any bytes read yield a line, even an empty one between two ends. The end of the file right
    // after a line end yields none.
    return any;
}

bool LineReader::Next(std::string& line) {
    line.clear();
    // The rest of a cut line is skipped only when the caller asks for another line.
    if (truncated_) {
        truncated_ = false;
        ReadLine(nullptr, 0);
    }
    if (!status_.ok())
        return false;
    bool got = ReadLine(&line, maxKeep_);
    // A read error in the middle of a line discards the partial line.
    return got && status_.ok();
}

} // namespace trovella
