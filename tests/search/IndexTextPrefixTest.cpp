// Opening an index without its occurrence rows: the same index as the whole text gives,
// no text copy when the data file matches, and the whole decompression, with its results
// and messages, whenever the blocks leave any doubt.
#include "search/IndexTextPrefix.h"
#include "search/IndexLoading.h"

#include "squeeze/BlockCodec.h"
#include "tests/indexing/IndexFixture.h"
#include "tests/search/SearchIndexFixture.h"
#include "tests/support/IndexOfParts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace trovella {
namespace {

namespace fs = std::filesystem;
using squeeze::kBlockSize;
using test::ReadAll;
using test::ScriptedHost;
using test::SearchIndexFolder;
using test::Stamp;

// Six letters in ascending order for each i: the lexicon's words.
std::string Word(int i) {
    // Fills from the last letter backwards with i's base-26 digits, so Word(0) is "aaaaaa",
    // Word(1) "aaaaab" and Word(27) "aaaabb".
    std::string w(6, 'a');
    for (int k = 5; k >= 0; --k, i /= 26)
        w[static_cast<std::size_t>(k)] = static_cast<char>('a' + i % 26);
    return w;
}

// A valid index text of files x words with a title of titleLength bytes.
std::string IndexText(int files, int words, std::size_t titleLength) {
    // Files are named dir/file0.txt onwards, the title line carries the word count, and each
    // word's id is its position plus one.
    std::string text;
    for (int f = 0; f < files; ++f)
        text += "\"dir/file" + std::to_string(f) + ".txt\"\r\n";
    text += "\"End of file list\"\r\n";
    text += std::to_string(words) + ",\"" + std::string(titleLength, 't') + "\"\r\n";
    for (int i = 0; i < words; ++i)
        text += std::to_string(i + 1) + ",\"" + Word(i) + "\"\r\n";
    text += "670,\"End of lexicon\"\r\n";
    // Each row gives the first file the value i % 200 + 1, never above 200, and a run of files - 1
    // zeros for the rest; with 3 files word 0's row is "1,-2".
    for (int i = 0; i < words; ++i)
        text += "\"" + std::to_string(i % 200 + 1) + ",-" + std::to_string(files - 1) + "\"\r\n";
    return text;
}

// A block as written in the file: a negative header marks that many raw bytes stored, a positive
// one that many packed bytes (see Pack).
struct BlockBytes {
    std::int32_t header;
    std::string data;
};

std::vector<BlockBytes> Blocks(const std::string& file) {
    std::vector<BlockBytes> blocks;
    // Each block's size is its header's magnitude. The walk stops when fewer than kHeaderSize
    // bytes remain, and substr keeps only the bytes present in a cut last block.
    for (std::size_t pos = 0; pos + squeeze::kHeaderSize <= file.size();) {
        const auto h = squeeze::GetHeader(reinterpret_cast<const unsigned char*>(&file[pos]));
        const std::size_t size = static_cast<std::size_t>(h < 0 ? -h : h);
        blocks.push_back({h, file.substr(pos + squeeze::kHeaderSize, size)});
        pos += squeeze::kHeaderSize + size;
    }
    return blocks;
}

std::string Join(const std::vector<BlockBytes>& blocks) {
    // Each header is written back with PutHeader followed by its data, so Join(Blocks(f)) gives f
    // back for an uncut file.
    std::string file;
    for (const BlockBytes& b : blocks) {
        unsigned char header[squeeze::kHeaderSize];
        squeeze::PutHeader(header, b.header);
        file.append(reinterpret_cast<const char*>(header), sizeof header);
        file += b.data;
    }
    return file;
}

// The block holding source, stored or packed.
BlockBytes Pack(const std::string& source, bool stored) {
    // Stored: the negated length and the source as it is.
    if (stored)
        return {-static_cast<std::int32_t>(source.size()), source};
    // The encoder gets kSlack bytes of room beyond the source and a table of kSlots words; the
    // packed length n becomes the header.
    std::vector<unsigned char> out(source.size() + squeeze::kSlack);
    std::vector<std::uint32_t> slots(squeeze::kSlots);
    const int n = squeeze::EncodeBlock(reinterpret_cast<const unsigned char*>(source.data()),
                                       static_cast<int>(source.size()), out.data(), slots.data());
    // A failed encoding (n not above 0) fails the test and leaves an empty block.
    EXPECT_GT(n, 0);
    return {n, std::string(out.begin(), out.begin() + std::max(n, 0))};
}

void ExpectSameIndex(const LoadedIndex& a, const LoadedIndex& b) {
    EXPECT_EQ(a.Files(), b.Files());
    EXPECT_EQ(test::LexiconOf(a), test::LexiconOf(b));
    EXPECT_EQ(a.Title(), b.Title());
    EXPECT_EQ(a.dataFile, b.dataFile);
    EXPECT_EQ(a.TextLength(), b.TextLength());
}

class PrefixFolder : public SearchIndexFolder {
public:
    // Whether a load made the folder of the text copies (a load without the rows does not).
    bool CopyFolderMade() const { return fs::exists(dir / "xdg/Quillon Systems"); }
    void ForgetCopyFolder() const { fs::remove_all(dir / "xdg/Quillon Systems"); }
};

TEST(IndexTextPrefix, SameIndexAsTheWholeTextWithoutACopy) {
    // Where the untitled texts put the end of the lexicon line; a title of t bytes moves
    // everything after it by t.
    const std::string large = IndexText(3, 5000, 0), small = IndexText(3, 1000, 0);
    // 18 is the length of "End of lexicon" with its two quotes and CR LF, so these are the offsets
    // just past that line.
    const std::size_t largeEnd = large.find("\"End of lexicon\"\r\n") + 18;
    const std::size_t smallEnd = small.find("\"End of lexicon\"\r\n") + 18;
    // The cases rely on the untitled layouts ending the lexicon in the first four blocks and in
    // the first block.
    ASSERT_LT(largeEnd, 4u * kBlockSize);
    ASSERT_LT(smallEnd, 1u * kBlockSize);
    struct Case {
        const char* name;
        int files, words;
        std::size_t title;
    };
    // Each title length aims the end of the lexicon. kBlockSize - smallEnd puts it exactly on the
    // first block's end, and 4 * kBlockSize - (largeEnd - 1) puts its line feed on the fifth
    // block's first byte; the multiple case pads the text to whole blocks.
    const std::vector<Case> cases = {
        {"one block", 2, 10, 1},
        {"two blocks, the lexicon in the first", 3, 1000, 1},
        {"lexicon over several blocks", 3, 5000, 1},
        {"an exact multiple of the block size", 3, 5000,
         (large.size() / kBlockSize + 1) * kBlockSize - large.size()},
        {"the lexicon's line feed opens a block", 3, 5000, 4 * kBlockSize - (largeEnd - 1)},
        {"the lexicon ends a block", 3, 1000, kBlockSize - smallEnd},
        {"the lexicon ends the text", 3, 0, 1},
        {"the lexicon ends in the last of three blocks", 3, 1000, 2 * kBlockSize - smallEnd + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = IndexText(c.files, c.words, c.title);
        PrefixFolder folder;
        IndexLoadRequest request;
        request.indexFile = folder.WriteIndex("p_index.trvl", text);

        IndexTextPrefix prefix;
        ASSERT_TRUE(ReadIndexTextPrefix(request.indexFile, prefix));
        EXPECT_EQ(prefix.textLength, text.size());
        EXPECT_EQ(text.compare(0, prefix.text.size(), prefix.text), 0);
        // The prefix ends on a block boundary unless it holds the whole text.
        EXPECT_TRUE(prefix.text.size() % kBlockSize == 0 || prefix.text.size() == text.size());

        ScriptedHost first; // no data file yet: the whole text
        LoadedIndex whole;
        ASSERT_TRUE(LoadIndex(request, first, whole));
        // With no data file the load goes through a text copy, which makes its folder.
        EXPECT_TRUE(folder.CopyFolderMade());
        EXPECT_EQ(whole.TextLength(), text.size());
        // Removing the folder lets the second load show whether it made a copy.
        folder.ForgetCopyFolder();
        // Without the companion that load left, the index file is read again.
        ASSERT_TRUE(std::filesystem::remove(CompanionPathFor(whole.dataFile)));

        ScriptedHost second;
        LoadedIndex fast;
        // Now the data file matches, so only the blocks up to the end of the lexicon are needed.
        ASSERT_TRUE(LoadIndex(request, second, fast));
        EXPECT_FALSE(folder.CopyFolderMade());
        ExpectSameIndex(fast, whole);
        // The second load must set just the final two labels the first one set, without the build
        // notice before them.
        ASSERT_GE(first.labels.size(), 2u);
        const std::vector<std::pair<Field, std::string>> shown(first.labels.end() - 2,
                                                               first.labels.end());
        EXPECT_EQ(second.labels, shown);
        EXPECT_TRUE(second.messages.empty());
    }
}

// Every doubt leads to the whole decompression: the same error codes, or the same index
// through the text copy.
TEST(IndexTextPrefix, DoubtfulBlocksLoadAsBefore) {
    const std::string text = IndexText(3, 5000, 1);
    // The block before the last, never decoded when the data file matches.
    const std::size_t m = text.size() / kBlockSize - 1;
    // The lexicon ends before block m, so block m holds only rows.
    ASSERT_LT(text.find("End of lexicon"), m * kBlockSize);
    using Change = void (*)(std::vector<BlockBytes> & blocks, std::size_t m,
                            const std::string& source, std::size_t& cut);
    struct Case {
        const char* name;
        Change change; // source: the source bytes of block m
        bool loads;    // else the decompression's error code
        int code;
    };
    const std::vector<Case> cases = {
        {"header above the block size in a middle block",
         [](auto& b, std::size_t i, auto&, auto&) { b[i].header = kBlockSize + 1; }, false,
         SQUEEZE_ERR_CORRUPT},
        {"header 0 in a middle block",
         [](auto& b, std::size_t i, auto&, auto&) { b[i].header = 0; }, false, SQUEEZE_ERR_NO_DATA},
        {"corrupt data in a decoded block",
         [](auto& b, std::size_t, auto&, auto&) { b[0].data[0] = '\xFF'; }, false,
         SQUEEZE_ERR_CORRUPT},
        {"cut inside the last block", [](auto&, std::size_t, auto&, auto& cut) { cut = 10; }, false,
         SQUEEZE_ERR_SHORT_BLOCK},
        {"cut inside the last header",
         [](auto& b, std::size_t, auto&, auto& cut) { cut = b.back().data.size() + 2; }, false,
         SQUEEZE_ERR_SHORT_BLOCK},
        {"cut inside a middle block",
         [](auto& b, std::size_t i, auto&, auto& cut) {
             // Drops the whole last block with its header and half of block m.
             cut = b.back().data.size() + squeeze::kHeaderSize + b[i].data.size() / 2;
         },
         false, SQUEEZE_ERR_SHORT_BLOCK},
        {"a short middle block, stored",
         [](auto& b, std::size_t i, auto& source, auto&) {
             // Block m becomes two stored blocks of 10000 bytes and the rest; the decoded text is
             // unchanged, so the whole decompression loads the same index.
             b[i] = Pack(source.substr(0, 10000), true);
             b.insert(b.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      Pack(source.substr(10000), true));
         },
         true, 0},
        {"a short middle block, packed",
         [](auto& b, std::size_t i, auto& source, auto&) {
             b[i] = Pack(source.substr(0, 10000), false);
             b.insert(b.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      Pack(source.substr(10000), false));
         },
         true, 0},
        {"stale data file", nullptr, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrefixFolder folder;
        IndexLoadRequest request;
        request.indexFile = folder.WriteIndex("p_index.trvl", text);
        ScriptedHost first;
        LoadedIndex whole;
        ASSERT_TRUE(LoadIndex(request, first, whole)); // makes the data file
        folder.ForgetCopyFolder();
        // Removing the companion makes the next load read the index file again.
        ASSERT_TRUE(std::filesystem::remove(CompanionPathFor(whole.dataFile)));

        if (c.change) {
            std::vector<BlockBytes> blocks = Blocks(ReadAll(request.indexFile));
            // Blocks 0 to m each hold kBlockSize source bytes, and a shorter last block holds the
            // rest.
            ASSERT_EQ(blocks.size(), m + 2);
            // The first block is packed, so corrupting its data reaches the decoder.
            ASSERT_GT(blocks[0].header, 0);
            std::size_t cut = 0;
            // The source passed is the text block m was made from.
            c.change(blocks, m, text.substr(m * kBlockSize, kBlockSize), cut);
            std::string file = Join(blocks);
            file.resize(file.size() - cut);
            folder.dir.Write("out/p_index.trvl", file);
        } else {
            // A stamp one byte too long keeps the rows but fails the match, so the rows are
            // rebuilt.
            const std::string data = ReadAll(whole.dataFile);
            folder.dir.Write("out/p_data.trvl",
                             data.substr(0, data.size() - 4) + Stamp(text.size() + 1));
        }

        ScriptedHost host;
        LoadedIndex loaded;
        const bool ok = LoadIndex(request, host, loaded);
        // Every case, whether it loads or not, went through the whole decompression, and its text
        // copy is gone afterwards.
        EXPECT_TRUE(folder.CopyFolderMade());
        EXPECT_EQ(folder.TextCopiesLeft(), 0u);
        if (!c.loads) {
            EXPECT_FALSE(ok);
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0].text,
                      "Error when reading the index file:" + std::to_string(c.code) +
                          "\r\nProbably the index file is incomplete or corrupted.\r\n"
                          "Try using the index module to recreate the index file.");
            continue;
        }
        ASSERT_TRUE(ok);
        ExpectSameIndex(loaded, whole);
        // Only the stale data file rebuilds; the changed blocks still decode to the same text, so
        // that data file stays valid.
        const bool rebuilt =
            !host.labels.empty() && host.labels.front().first == Field::SearchResults;
        EXPECT_EQ(rebuilt, c.change == nullptr);
    }
}

} // namespace
} // namespace trovella
