#pragma once
// The data file of an index: a byte matrix with one row per word (in id order) and one
// column per file, so that the byte of word id w and file number f lies at offset
// (w - 1) x F + (f - 1), followed by a 4-byte stamp: the length of the uncompressed
// index text as a signed 32-bit little-endian number. The stamp is written only once
// the index file was compressed; a data file matches its index when its stamp equals
// the length of that index's text.
//
// Both writers go through the file-system seam (OutputFile.h), write front to back,
// and leave runs of zero bytes as holes (a row of 30,000 files with a few values takes
// a few disk blocks, not 30,000 bytes).

#include "base/OutputFile.h"
#include "base/Status.h"
#include "indexing/IndexTextReader.h"
#include "indexing/Lexicon.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace trovella {

// Writes a file of a known size front to back from its nonzero bytes. Whole 4 KiB
// blocks that stay zero are skipped (holes); the file ends up exactly `size` bytes
// long. Errors stick: after the first one nothing more is written.
class SparseFileWriter {
public:
    static constexpr std::size_t kBlock = 4096;
    static constexpr std::size_t kBlocksPerWindow = 256;
    static constexpr std::size_t kWindow = kBlock * kBlocksPerWindow;

    // file must outlive the writer; it is written from offset 0 on.
    SparseFileWriter(OutputFile& file, std::uint64_t size);
    // Sets the byte at offset. Offsets must not decrease from call to call and must lie
    // below the size; a call that breaks this sets the error.
    void Put(std::uint64_t offset, std::uint8_t value);
    // Writes what is left and sets the file's size; returns ok or the first error. The
    // file stays open.
    Status Finish();
    // Ok, or the first error so far.
    const Status& status() const { return status_; }

private:
    void FlushWindow();

    OutputFile& file_;
    std::uint64_t size_;
    std::uint64_t windowStart_ = 0;
    std::uint64_t lastOffset_ = 0;
    std::vector<std::uint8_t> window_;
    std::bitset<kBlocksPerWindow> dirty_;
    Status status_;
};

// The 4 bytes of the stamp for an index text of textLength bytes.
std::array<std::uint8_t, 4> DataFileStamp(std::uint32_t textLength);

// Creates the data file at path and writes the matrix of the lexicon's postings with
// rowWidth columns (exactly N x rowWidth bytes; no stamp). Returns ok or the first
// error; the caller deletes the file after a failure. rowChecks, when given, receives the
// RowChecksum of every row (Companion.h), in id order.
Status WriteDataFile(FileSystem& fs, const std::string& path, const Lexicon& lexicon,
                     std::uint32_t rowWidth, std::vector<std::uint64_t>* rowChecks = nullptr);
// The same into a file just created, which it closes.
Status WriteDataFile(std::unique_ptr<OutputFile> file, const Lexicon& lexicon,
                     std::uint32_t rowWidth, std::vector<std::uint64_t>* rowChecks = nullptr);

// Appends the stamp for an index text of textLength bytes to the data file at path.
// Returns ok or the error; a length above 2^31 - 1 cannot be stamped (InvalidInput).
Status AppendTrailer(FileSystem& fs, const std::string& path, std::uint64_t textLength);

enum class DataFileState {
    Missing,  // no file at the path
    Empty,    // a file of 0 bytes (the search module deletes it)
    Matches,  // the stamp equals the text length and the size fits the matrix
    Mismatch, // anything else: rebuild it
};

// A data file held open as it was checked: its rows are read through this descriptor
// only, never by name again, so that a data file put in its place since (by an index run
// of other settings) is never read with this index's lexicon.
class DataFileReader {
public:
    DataFileReader() = default;
    ~DataFileReader();
    DataFileReader(const DataFileReader&) = delete;
    DataFileReader& operator=(const DataFileReader&) = delete;

    // Opens the data file at path and checks it, on the open file, for an index text of
    // textLength bytes whose matrix holds matrixSize (N x F) bytes: it must be a regular
    // file of matrixSize + 4 bytes whose last 4 bytes are the stamp of that length, so
    // that no row read from it can fall outside the file or come from a matrix of
    // another width. The file stays open only when it Matches.
    DataFileState Open(const std::string& path, std::uint64_t matrixSize, std::uint64_t textLength);
    // Reads length bytes at offset of the open file; false when they cannot all be read
    // (the file was cut short in place since it was checked, or a read fails).
    bool Read(std::uint64_t offset, std::uint8_t* bytes, std::size_t length) const;

private:
    int fd_ = -1;
};

// DataFileReader::Open of the data file at path, without keeping it open.
DataFileState CheckDataFile(const std::string& path, std::uint64_t matrixSize,
                            std::uint64_t textLength);

// The RowChecksum (Companion.h) of every row of an index text, in id order, with the rows
// read and held to the writer's rules by ReadOccurrenceRows: rows is positioned at
// section 6, wordCount and rowWidth come from the lexicon and the file list. Returns ok
// or the error, which names the line.
Status ReadRowChecks(IndexTextCursor& rows, std::uint64_t wordCount, std::uint32_t rowWidth,
                     std::vector<std::uint64_t>& rowChecks);

// Rebuilds the data file at path from the occurrence rows of an index text, read as
// ReadRowChecks reads them: rows is positioned at section 6 (after ReadLexicon), wordCount
// and rowWidth come from the lexicon and the file list, textLength is the whole text's
// length (the stamp). The file is written beside path under a temporary name and renamed
// over path when complete; on any error (a bad row, a write error) it is deleted, path is
// left as it was, and the error is returned; ok on success. rowChecks, when given,
// receives the RowChecksum of every row in id order.
Status RebuildDataFile(FileSystem& fs, const std::string& path, IndexTextCursor& rows,
                       std::uint64_t wordCount, std::uint32_t rowWidth, std::uint64_t textLength,
                       std::vector<std::uint64_t>* rowChecks = nullptr);

} // namespace trovella
