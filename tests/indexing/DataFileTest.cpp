/*
 * Tests for building the data file, a byte matrix with one row per word and one column per file,
 * and for checking and rebuilding it. MakeLexicon builds the input and Matrix builds the bytes
 * expected back from WriteDataFile, on either the in-memory or the real file system. AppendTrailer
 * must then add a 4-byte little-endian stamp. CheckDataFile sorts existing files into Matches,
 * Mismatch, Missing or Empty. RebuildDataFile recreates the file from index text rows and must
 * leave no file behind when it fails.
 */
#include "indexing/DataFile.h"
#include "tests/indexing/IndexFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trovella {
namespace {

using test::MemoryFileSystem;
using test::ReadAll;
using test::TempDir;

// A lexicon whose word i (from 1) occurs once in each file of files[i - 1].
Lexicon MakeLexicon(const std::vector<std::vector<std::uint32_t>>& files) {
    // Groups word names by file so that each file's words can be counted in one FinishFile call.
    std::map<std::uint32_t, std::vector<std::string>> byFile;
    for (std::size_t w = 0; w < files.size(); ++w)
        for (std::uint32_t f : files[w])
            byFile[f].push_back("w" + std::to_string(w + 1));
    Lexicon lex;
    lex.StartRun();
    for (std::size_t w = 0; w < files.size(); ++w) // ids in word order
        lex.RecordOccurrence("w" + std::to_string(w + 1));
    lex.StartFileCounts();
    // std::map iterates in ascending key order, so FinishFile gets file numbers in increasing
    // order.
    for (auto& [f, words] : byFile) {
        lex.StartFileCounts();
        for (const std::string& w : words)
            lex.RecordOccurrence(w);
        lex.FinishFile(f);
    }
    return lex;
}

// File numbers start at 1, so file f of word w lands at byte w*width+f-1. For example,
// {{2,3},{},{1,7}} with width 7 gives 21 bytes, with 0xFF at 1, 2, 14 and 20.
std::string Matrix(const std::vector<std::vector<std::uint32_t>>& files, std::uint32_t width) {
    std::string m(files.size() * width, '\0');
    for (std::size_t w = 0; w < files.size(); ++w)
        for (std::uint32_t f : files[w])
            m[w * width + f - 1] = '\xFF';
    return m;
}

TEST(DataFile, MatrixIsExactlyNTimesFBytesWithFewWrites) {
    struct Case {
        std::vector<std::vector<std::uint32_t>> files;
        std::uint32_t width;
        int maxWrites;
    };
    // maxWrites caps the write calls the fake file system counts. An empty lexicon must make no
    // write at all.
    const std::vector<Case> cases = {
        {{{1}}, 1, 1},
        {{{1}, {30000}}, 30000, 2},   // last byte set
        {{{1}, {2}}, 30000, 2},       // long zero tail: size set, not written
        {{{2, 3}, {}, {1, 7}}, 7, 1}, // one block
        {{{5000}, {5000}, {5000}, {5000}}, 30000, 4},
        {{}, 10, 0},
    };
    for (const Case& c : cases) {
        MemoryFileSystem fs;
        Lexicon lex = MakeLexicon(c.files);
        ASSERT_TRUE(WriteDataFile(fs, "data", lex, c.width).ok());
        EXPECT_EQ(fs.files["data"], Matrix(c.files, c.width));
        EXPECT_LE(fs.writes, c.maxWrites);
        // The stamp goes after the matrix, low byte first, as the comparison of the last four
        // bytes shows.
        ASSERT_TRUE(AppendTrailer(fs, "data", 0x01020304).ok());
        EXPECT_EQ(fs.files["data"].substr(fs.files["data"].size() - 4), "\x04\x03\x02\x01");
    }
}

TEST(DataFile, WriteErrorsComeBack) {
    MemoryFileSystem full;
    // Three rows of width 30000 need 90000 bytes, more than this capacity.
    full.capacity = 50000;
    Lexicon lex = MakeLexicon({{1}, {2}, {30000}});
    const Status noSpace = WriteDataFile(full, "data", lex, 30000);
    EXPECT_EQ(noSpace.message(), "No space left on device");
    EXPECT_EQ(noSpace.code(), StatusCode::kIoError);

    MemoryFileSystem failing;
    // The second write fails, and the writer must stop there rather than try more writes.
    failing.failOnWrite = 2;
    EXPECT_EQ(WriteDataFile(failing, "data", lex, 30000).message(), "Input/output error");
    EXPECT_EQ(failing.writes, 2);

    MemoryFileSystem fs;
    // A posting beyond the width.
    EXPECT_EQ(WriteDataFile(fs, "data", lex, 100).code(), StatusCode::kInvalidInput);
    EXPECT_EQ(AppendTrailer(fs, "missing", 10).message(), "No such file or directory");
    // A stamp with the top bit set is refused as invalid input, not as an I/O error.
    const Status tooLong = AppendTrailer(fs, "data", 0x80000000u);
    EXPECT_EQ(tooLong.message(), "The index text is too long for the data file's stamp");
    EXPECT_EQ(tooLong.code(), StatusCode::kInvalidInput);
}

TEST(SparseFileWriter, OffsetsMustGrowAndStayInside) {
    MemoryFileSystem fs;
    auto file = fs.NewFile("f");
    SparseFileWriter w(*file, 10);
    // Offsets must strictly increase. A later offset below an earlier one is reported by Finish,
    // not by Put.
    w.Put(5, 1);
    w.Put(4, 1);
    EXPECT_FALSE(w.Finish().ok());
    SparseFileWriter w2(*file, 10);
    // With a size of 10 the last valid offset is 9.
    w2.Put(10, 1);
    EXPECT_FALSE(w2.Finish().ok());
}

// Whether the file system under dir keeps holes (so that the test can ask for them).
bool KeepsHoles(const std::string& dir) {
    const std::string probe = dir + "/probe";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    // Extends the file to 4 MiB without writing any data. If fewer than 1 MiB of 512-byte blocks
    // are allocated, the file system keeps holes.
    bool ok = ::ftruncate(fd, 1 << 22) == 0;
    ::close(fd);
    struct stat st {};
    ok = ok && ::stat(probe.c_str(), &st) == 0 && st.st_blocks * 512 < (1 << 20);
    ::unlink(probe.c_str());
    return ok;
}

TEST(DataFile, RealFileIsSparseAndStamped) {
    TempDir dir;
    const std::string path = dir / "p_data.trvl";
    // Word w occurs only in file 1+7w, so the highest file is 1394 and most of the 6,000,000
    // matrix bytes stay zero.
    std::vector<std::vector<std::uint32_t>> files(200);
    for (std::size_t w = 0; w < files.size(); ++w)
        files[w] = {static_cast<std::uint32_t>(1 + w * 7)};
    Lexicon lex = MakeLexicon(files);
    ASSERT_TRUE(WriteDataFile(RealFileSystem(), path, lex, 30000).ok());
    ASSERT_TRUE(AppendTrailer(RealFileSystem(), path, 1234).ok());
    const std::string bytes = ReadAll(path);
    EXPECT_EQ(bytes, Matrix(files, 30000) + test::Stamp(1234));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Only asserts sparseness where holes are possible, so the test still passes on file systems
    // that fill them.
    if (KeepsHoles(dir.path().string())) {
        EXPECT_LT(st.st_blocks * 512, static_cast<long long>(bytes.size()) / 2);
    }

    EXPECT_EQ(CheckDataFile(path, 200 * 30000, 1234), DataFileState::Matches);
    EXPECT_EQ(CheckDataFile(path, 200 * 30000, 1235), DataFileState::Mismatch);
    // A width of 29999 gives a different expected size, so the size check alone rejects the file.
    EXPECT_EQ(CheckDataFile(path, 200 * 29999, 1234), DataFileState::Mismatch); // other width
    EXPECT_EQ(CheckDataFile(dir / "none", 0, 0), DataFileState::Missing);
    EXPECT_EQ(CheckDataFile(dir.Write("empty", ""), 0, 0), DataFileState::Empty);
    EXPECT_EQ(CheckDataFile(dir.Write("short", "ab"), 0, 0), DataFileState::Mismatch);
    // A file holding only the stamp matches an expected matrix size of 0.
    EXPECT_EQ(CheckDataFile(dir.Write("stamp", test::Stamp(7)), 0, 7), DataFileState::Matches);
    // A directory counts as Mismatch, not Missing.
    EXPECT_EQ(CheckDataFile(dir.path().string(), 0, 7), DataFileState::Mismatch); // a folder
}

TEST(DataFile, RebuildRefusesBadRowsAndLeavesNoFile) {
    // Rows are quoted, comma-separated byte values ending in CRLF. The second row's 256 cannot fit
    // in a byte.
    const std::string rows = "\"1,2\"\r\n\"3,256\"\r\n";
    MemoryFileSystem fs;
    IndexTextCursor cursor(rows);
    const Status badRow = RebuildDataFile(fs, "data", cursor, 2, 2, 100);
    EXPECT_EQ(badRow.message(), "line 2: the value 256 is above 255");
    EXPECT_EQ(badRow.code(), StatusCode::kInvalidInput);
    EXPECT_EQ(fs.files.count("data"), 0u);

    IndexTextCursor shortRows("\"1,2\"\r\n");
    EXPECT_EQ(RebuildDataFile(fs, "data", shortRows, 2, 2, 100).message(),
              "the index text ends before the last occurrence row");
    EXPECT_EQ(fs.files.count("data"), 0u);

    MemoryFileSystem full;
    // Three bytes cannot hold the four matrix bytes, so the rebuild fails with an I/O error and
    // must still remove the file.
    full.capacity = 3;
    IndexTextCursor good("\"1,2\"\r\n\"3,4\"\r\n");
    const Status noSpace = RebuildDataFile(full, "data", good, 2, 2, 100);
    EXPECT_EQ(noSpace.message(), "No space left on device");
    EXPECT_EQ(noSpace.code(), StatusCode::kIoError);
    EXPECT_EQ(full.files.count("data"), 0u);

    // A new cursor is needed because each rebuild reads its cursor to the end.
    IndexTextCursor again("\"1,2\"\r\n\"3,4\"\r\n");
    ASSERT_TRUE(RebuildDataFile(fs, "data", again, 2, 2, 100).ok());
    EXPECT_EQ(fs.files["data"], std::string("\x01\x02\x03\x04", 4) + test::Stamp(100));
}

// A real full disk: a 64 KiB tmpfs. Needs root (mount); skipped otherwise.
TEST(DataFile, FullFileSystem) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    TempDir dir;
    const std::string mnt = dir.path().string();
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // Detaches the mount on every exit from the test, including a failed ASSERT.
    struct Unmount {
        std::string m;
        ~Unmount() { ::umount2(m.c_str(), MNT_DETACH); }
    } unmount{mnt};

    // 100 words in each of 1000 files: 100,000 nonzero bytes.
    std::vector<std::vector<std::uint32_t>> files(100);
    for (auto& f : files)
        for (std::uint32_t i = 1; i <= 1000; ++i)
            f.push_back(i);
    Lexicon lex = MakeLexicon(files);
    const std::string data = mnt + "/p_data.trvl";
    // 100 words by 1000 files give 100,000 nonzero bytes, more than the 64 KiB tmpfs holds.
    EXPECT_EQ(WriteDataFile(RealFileSystem(), data, lex, 1000).message(),
              "No space left on device");
    // Frees the space the partial data file took, so the filler below can fill the disk.
    ASSERT_TRUE(RealFileSystem().Remove(data).ok());

    // The index text on a disk that is already full.
    const std::string filler = mnt + "/filler";
    {
        std::unique_ptr<OutputFile> f;
        ASSERT_TRUE(RealFileSystem().Create(filler, f).ok());
        std::string block(4096, 'x');
        // Writes blocks until the file system refuses one, leaving the disk full.
        while (f->Write(block.data(), block.size()).ok()) {
        }
        (void)f->Close();
    }
    std::unique_ptr<OutputFile> index;
    ASSERT_TRUE(RealFileSystem().Create(mnt + "/p_index.trvl", index).ok());
    IndexTextWriter writer(std::move(index));
    for (int i = 0; i < 2000; ++i)
        writer.WriteFileEntry("folder/file" + std::to_string(i) + ".txt");
    writer.WriteEndOfFileList();
    // The out-of-space error must come back from Close, after all the entries and the end marker
    // have been written.
    EXPECT_EQ(writer.Close().message(), "No space left on device");
}

} // namespace
} // namespace trovella
