#include "indexing/DataFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace trovella {

// --- SparseFileWriter ---

SparseFileWriter::SparseFileWriter(OutputFile& file, std::uint64_t size)
    : file_(file), size_(size), window_(kWindow, 0) {}

void SparseFileWriter::Put(std::uint64_t offset, std::uint8_t value) {
    if (!error_.empty())
        return;
    if (offset >= size_ || offset < lastOffset_) {
        error_ = "Data file offset " + std::to_string(offset) + " out of order";
        return;
    }
    lastOffset_ = offset;
    if (offset >= windowStart_ + kWindow) {
        FlushWindow();
        windowStart_ = offset - offset % kWindow;
    }
    const std::size_t at = static_cast<std::size_t>(offset - windowStart_);
    window_[at] = value;
    dirty_.set(at / kBlock);
}

// Writes each run of touched blocks of the window with one write; the blocks between
// runs become holes. The touched blocks are cleared for the next window.
void SparseFileWriter::FlushWindow() {
    for (std::size_t a = 0; a < kBlocksPerWindow && error_.empty();) {
        if (!dirty_[a]) {
            ++a;
            continue;
        }
        std::size_t b = a;
        while (b < kBlocksPerWindow && dirty_[b])
            ++b;
        const std::uint64_t start = windowStart_ + a * kBlock;
        const std::uint64_t end = std::min<std::uint64_t>(windowStart_ + b * kBlock, size_);
        error_ = file_.Seek(start);
        if (error_.empty())
            error_ =
                file_.Write(window_.data() + a * kBlock, static_cast<std::size_t>(end - start));
        std::memset(window_.data() + a * kBlock, 0, (b - a) * kBlock);
        a = b;
    }
    dirty_.reset();
}

std::string SparseFileWriter::Finish() {
    if (error_.empty())
        FlushWindow();
    if (error_.empty())
        error_ = file_.SetSize(size_);
    return error_;
}

// --- writing ---

std::array<std::uint8_t, 4> DataFileStamp(std::uint32_t textLength) {
    return {static_cast<std::uint8_t>(textLength), static_cast<std::uint8_t>(textLength >> 8),
            static_cast<std::uint8_t>(textLength >> 16),
            static_cast<std::uint8_t>(textLength >> 24)};
}

std::string WriteDataFile(FileSystem& fs, const std::string& path, const Lexicon& lexicon,
                          std::uint32_t rowWidth) {
    std::string error;
    std::unique_ptr<OutputFile> file = fs.Create(path, error);
    if (!file)
        return error;
    const std::uint64_t words = lexicon.DistinctWordCount();
    SparseFileWriter writer(*file, words * rowWidth);
    bool inside = true;
    for (std::uint64_t id = 1; id <= words && inside && writer.Error().empty(); ++id) {
        const std::uint64_t row = (id - 1) * rowWidth;
        lexicon.ForEachPosting(static_cast<Lexicon::Id>(id), [&](PostingStore::Posting p) {
            if (p.file > rowWidth)
                inside = false;
            else if (inside)
                writer.Put(row + p.file - 1, p.value);
        });
    }
    error = inside ? writer.Finish()
                   : "An occurrence lies beyond the " + std::to_string(rowWidth) +
                         " files of the index";
    std::string closeError = file->Close();
    return error.empty() ? closeError : error;
}

std::string AppendTrailer(FileSystem& fs, const std::string& path, std::uint64_t textLength) {
    if (textLength > INT32_MAX)
        return "The index text is too long for the data file's stamp";
    std::string error;
    std::unique_ptr<OutputFile> file = fs.OpenForAppend(path, error);
    if (!file)
        return error;
    const auto stamp = DataFileStamp(static_cast<std::uint32_t>(textLength));
    error = file->Write(stamp.data(), stamp.size());
    std::string closeError = file->Close();
    return error.empty() ? closeError : error;
}

// --- reading ---

DataFileState CheckDataFile(const std::string& path, std::uint64_t matrixSize,
                            std::uint64_t textLength) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? DataFileState::Missing : DataFileState::Mismatch;
    if (!S_ISREG(st.st_mode))
        return DataFileState::Mismatch;
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    if (size == 0)
        return DataFileState::Empty;
    if (textLength > INT32_MAX || matrixSize > UINT64_MAX - 4 || size != matrixSize + 4)
        return DataFileState::Mismatch;
    std::ifstream in(path, std::ios::binary);
    std::array<char, 4> stamp{};
    if (!in.seekg(static_cast<std::streamoff>(matrixSize)) || !in.read(stamp.data(), 4))
        return DataFileState::Mismatch;
    const auto expected = DataFileStamp(static_cast<std::uint32_t>(textLength));
    return std::memcmp(stamp.data(), expected.data(), 4) == 0 ? DataFileState::Matches
                                                              : DataFileState::Mismatch;
}

std::string RebuildDataFile(FileSystem& fs, const std::string& path, IndexTextCursor& rows,
                            std::uint64_t wordCount, std::uint32_t rowWidth,
                            std::uint64_t textLength) {
    if (textLength > INT32_MAX)
        return "The index text is too long for the data file's stamp";
    if (rowWidth != 0 && wordCount > (UINT64_MAX - 4) / rowWidth)
        return "The data file would be too large";
    std::string error;
    // Built beside its place and renamed over it when complete: a search never writes
    // through a link, and a failure leaves no half-built data file.
    TemporaryFile temporary(fs, TemporaryPathBeside(path));
    std::unique_ptr<OutputFile> file = fs.Create(temporary.Path(), error);
    if (!file)
        return error;
    const std::uint64_t matrixSize = wordCount * rowWidth;
    SparseFileWriter writer(*file, matrixSize);
    std::vector<RowValue> values;
    for (std::uint64_t w = 0; w < wordCount && error.empty(); ++w) {
        error = ReadRow(rows, rowWidth, values);
        for (const RowValue& v : values)
            writer.Put(w * rowWidth + v.column, v.value);
        if (error.empty())
            error = writer.Error();
    }
    if (error.empty())
        error = writer.Finish();
    if (error.empty())
        error = file->Seek(matrixSize);
    if (error.empty()) {
        const auto stamp = DataFileStamp(static_cast<std::uint32_t>(textLength));
        error = file->Write(stamp.data(), stamp.size());
    }
    std::string closeError = file->Close();
    if (error.empty())
        error = closeError;
    if (error.empty())
        error = temporary.MoveTo(path);
    return error;
}

} // namespace trovella
