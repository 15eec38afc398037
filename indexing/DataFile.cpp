/*
 * Writes and reads the data file, a sparse matrix of one byte per word row and file column
 * followed by a 4-byte stamp of the index text's length. SparseFileWriter gathers values, which
 * must come in ascending offset order, in a window of blocks. It writes only the runs of touched
 * blocks and leaves the rest as holes. WriteDataFile fills the matrix from a Lexicon and
 * RebuildDataFile from the index text; both can collect each row's RowChecksum for the companion.
 * DataFileReader opens the file without blocking and accepts it only when its size and stamp match
 * what the caller expects.
 */
#include "indexing/DataFile.h"

#include "indexing/Companion.h"

#include "base/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace trovella {

// --- SparseFileWriter ---

SparseFileWriter::SparseFileWriter(OutputFile& file, std::uint64_t size)
    : file_(file), size_(size), window_(kWindow, 0) {}

// A failed writer ignores further values, so the first error is the one Finish reports.
void SparseFileWriter::Put(std::uint64_t offset, std::uint8_t value) {
    if (!status_.ok())
        return;
    // Equal offsets pass, and a repeat overwrites the earlier value; a smaller offset is rejected
    // because its window may already be written.
    if (offset >= size_ || offset < lastOffset_) {
        status_ =
            Status::InvalidInput("Data file offset " + std::to_string(offset) + " out of order");
        return;
    }
    lastOffset_ = offset;
    // Moving past the window writes it out and realigns the window to the multiple of kWindow at
    // or below offset, skipping any untouched windows between.
    if (offset >= windowStart_ + kWindow) {
        FlushWindow();
        windowStart_ = offset - offset % kWindow;
    }
    const std::size_t at = static_cast<std::size_t>(offset - windowStart_);
    window_[at] = value;
    // Records the touched block, so FlushWindow writes only blocks that hold values.
    dirty_.set(at / kBlock);
}

// Writes each run of touched blocks of the window with one write; the blocks between
// runs become holes. The touched blocks are cleared for the next window.
void SparseFileWriter::FlushWindow() {
    for (std::size_t a = 0; a < kBlocksPerWindow && status_.ok();) {
        if (!dirty_[a]) {
            ++a;
            continue;
        }
        std::size_t b = a;
        while (b < kBlocksPerWindow && dirty_[b])
            ++b;
        const std::uint64_t start = windowStart_ + a * kBlock;
        // Clamped to size_, so the last block does not write past the end of the matrix.
        const std::uint64_t end = std::min<std::uint64_t>(windowStart_ + b * kBlock, size_);
        status_ = file_.Seek(start);
        if (status_.ok())
            status_ =
                file_.Write(window_.data() + a * kBlock, static_cast<std::size_t>(end - start));
        // Cleared even after a failed write, so the window is all zero for the next offsets.
        std::memset(window_.data() + a * kBlock, 0, (b - a) * kBlock);
        a = b;
    }
    dirty_.reset();
}

Status SparseFileWriter::Finish() {
    if (status_.ok())
        FlushWindow();
    // SetSize makes the file full length even when its last blocks were never written, so trailing
    // holes are counted in the size.
    if (status_.ok())
        status_ = file_.SetSize(size_);
    return status_;
}

// --- writing ---

std::array<std::uint8_t, 4> DataFileStamp(std::uint32_t textLength) {
    // Little-endian: a length of 0x01020304 gives bytes 04 03 02 01.
    return {static_cast<std::uint8_t>(textLength), static_cast<std::uint8_t>(textLength >> 8),
            static_cast<std::uint8_t>(textLength >> 16),
            static_cast<std::uint8_t>(textLength >> 24)};
}

Status WriteDataFile(FileSystem& fs, const std::string& path, const Lexicon& lexicon,
                     std::uint32_t rowWidth, std::vector<std::uint64_t>* rowChecks) {
    std::unique_ptr<OutputFile> file;
    if (Status status = fs.Create(path, file); !status.ok())
        return status;
    return WriteDataFile(std::move(file), lexicon, rowWidth, rowChecks);
}

Status WriteDataFile(std::unique_ptr<OutputFile> file, const Lexicon& lexicon,
                     std::uint32_t rowWidth, std::vector<std::uint64_t>* rowChecks) {
    const std::uint64_t words = lexicon.DistinctWordCount();
    SparseFileWriter writer(*file, words * rowWidth);
    bool inside = true;
    RowChecksum check;
    if (rowChecks)
        rowChecks->clear();
    for (std::uint64_t id = 1; id <= words && inside && writer.status().ok(); ++id) {
        // Row id (1-based) starts at (id-1)*rowWidth, and file f (1-based) sits at column f-1.
        // Because Put needs ascending offsets, each id's postings must come in ascending file
        // order.
        const std::uint64_t row = (id - 1) * rowWidth;
        check.Clear();
        lexicon.ForEachPosting(static_cast<Lexicon::Id>(id), [&](PostingStore::Posting p) {
            // A file beyond rowWidth stops further writing and ends the outer loop after this row.
            if (p.file > rowWidth) {
                inside = false;
            } else if (inside) {
                writer.Put(row + p.file - 1, p.value);
                if (rowChecks)
                    check.Add(p.file - 1, p.value);
            }
        });
        // Pushed for every id, also for a row without postings, so entry id-1 belongs to row id.
        if (rowChecks)
            rowChecks->push_back(check.Digest());
    }
    Status status = inside ? writer.Finish()
                           : Status::InvalidInput("An occurrence lies beyond the " +
                                                  std::to_string(rowWidth) + " files of the index");
    // Close runs on every path; Update keeps the first error.
    status.Update(file->Close());
    return status;
}

Status AppendTrailer(FileSystem& fs, const std::string& path, std::uint64_t textLength) {
    // Open accepts stamps only up to INT32_MAX, so a longer text is refused here rather than
    // written.
    if (textLength > INT32_MAX)
        return Status::InvalidInput("The index text is too long for the data file's stamp");
    std::unique_ptr<OutputFile> file;
    if (Status status = fs.OpenForAppend(path, file); !status.ok())
        return status;
    const auto stamp = DataFileStamp(static_cast<std::uint32_t>(textLength));
    Status status = file->Write(stamp.data(), stamp.size());
    status.Update(file->Close());
    return status;
}

// --- reading ---

DataFileReader::~DataFileReader() {
    if (fd_ >= 0)
        ::close(fd_);
}

DataFileState DataFileReader::Open(const std::string& path, std::uint64_t matrixSize,
                                   std::uint64_t textLength) {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    std::int64_t size = 0;
    // Without blocking: a FIFO in the data file's place does not match, and is replaced.
    const int fd = OpenRegularFile(path, &size);
    // ENOENT means no file; any other failure, such as a path that is not a regular file, counts
    // as a mismatch to be replaced.
    if (fd < 0)
        return errno == ENOENT ? DataFileState::Missing : DataFileState::Mismatch;
    fd_ = fd;
    DataFileState state = DataFileState::Mismatch;
    std::array<std::uint8_t, 4> stamp{};
    // With 1000 words and a rowWidth of 8, the matrix is 8000 bytes, so the file must be 8004
    // bytes, and bytes 8000 to 8003 must equal the stamp.
    if (size == 0)
        state = DataFileState::Empty;
    else if (textLength <= INT32_MAX && matrixSize <= UINT64_MAX - 4 &&
             static_cast<std::uint64_t>(size) == matrixSize + 4 &&
             Read(matrixSize, stamp.data(), stamp.size()) &&
             stamp == DataFileStamp(static_cast<std::uint32_t>(textLength)))
        state = DataFileState::Matches;
    // Only a matching file keeps its descriptor, so Read fails on any other state.
    if (state != DataFileState::Matches) {
        ::close(fd_);
        fd_ = -1;
    }
    return state;
}

bool DataFileReader::Read(std::uint64_t offset, std::uint8_t* bytes, std::size_t length) const {
    if (fd_ < 0 || offset > static_cast<std::uint64_t>(INT64_MAX))
        return false;
    std::size_t done = 0;
    while (done < length) {
        // pread leaves the file offset alone, so reads at different offsets do not disturb one
        // another.
        const ssize_t n =
            ::pread(fd_, bytes + done, length - done, static_cast<off_t>(offset + done));
        // An interrupted call is retried; an end of file (0) before length bytes counts as a
        // failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

DataFileState CheckDataFile(const std::string& path, std::uint64_t matrixSize,
                            std::uint64_t textLength) {
    // The temporary reader closes its descriptor when it is destroyed, so only the state is
    // returned.
    return DataFileReader().Open(path, matrixSize, textLength);
}

namespace {

// RowChecksum of one row's values.
std::uint64_t RowCheckOf(const std::vector<RowValue>& values, RowChecksum& check) {
    check.Clear();
    for (const RowValue& v : values)
        check.Add(v.column, v.value);
    return check.Digest();
}

} // namespace

// Gives the same checksums as WriteDataFile for the same rows, because RowValue columns are
// already 0-based.
Status ReadRowChecks(IndexTextCursor& rows, std::uint64_t wordCount, std::uint32_t rowWidth,
                     std::vector<std::uint64_t>& rowChecks) {
    rowChecks.clear();
    RowChecksum check;
    return ReadOccurrenceRows(rows, rowWidth, wordCount,
                              [&](std::uint64_t, const std::vector<RowValue>& values) {
                                  rowChecks.push_back(RowCheckOf(values, check));
                                  return Status::Ok();
                              });
}

Status RebuildDataFile(FileSystem& fs, const std::string& path, IndexTextCursor& rows,
                       std::uint64_t wordCount, std::uint32_t rowWidth, std::uint64_t textLength,
                       std::vector<std::uint64_t>* rowChecks) {
    if (textLength > INT32_MAX)
        return Status::InvalidInput("The index text is too long for the data file's stamp");
    // Keeps wordCount*rowWidth+4, the file's size with the stamp, within 64 bits.
    if (rowWidth != 0 && wordCount > (UINT64_MAX - 4) / rowWidth)
        return Status::InvalidInput("The data file would be too large");
    // Built beside its place and renamed over it when complete: a search never writes
    // through a link, and a failure leaves no half-built data file.
    std::unique_ptr<TemporaryFile> temporary;
    std::unique_ptr<OutputFile> file;
    Status status = TemporaryFile::Create(fs, path, temporary, file);
    if (!status.ok())
        return status;
    const std::uint64_t matrixSize = wordCount * rowWidth;
    SparseFileWriter writer(*file, matrixSize);
    if (rowChecks)
        rowChecks->clear();
    RowChecksum check;
    status = ReadOccurrenceRows(rows, rowWidth, wordCount,
                                [&](std::uint64_t id, const std::vector<RowValue>& values) {
                                    for (const RowValue& v : values)
                                        writer.Put((id - 1) * rowWidth + v.column, v.value);
                                    if (rowChecks)
                                        rowChecks->push_back(RowCheckOf(values, check));
                                    return writer.status();
                                });
    if (status.ok())
        status = writer.Finish();
    // The stamp goes right after the matrix; Finish has already set the file to the matrix size.
    if (status.ok())
        status = file->Seek(matrixSize);
    if (status.ok()) {
        const auto stamp = DataFileStamp(static_cast<std::uint32_t>(textLength));
        status = file->Write(stamp.data(), stamp.size());
    }
    status.Update(file->Close());
    // Moved into place only when every step succeeded, so the file at path is either the old one
    // or a complete new one.
    if (status.ok())
        status = temporary->MoveTo(path);
    return status;
}

} // namespace trovella
