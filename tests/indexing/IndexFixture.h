#pragma once
// Builds an index text and data file in memory, driving the lexicon and the writers
// in the order of an index run.

#include "indexing/DataFile.h"
#include "indexing/IndexText.h"
#include "indexing/Lexicon.h"
#include "tests/indexing/MemoryFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovella::test {

struct FileWords {
    std::string path; // relative, "/" between parts
    std::vector<std::string> words;
};

struct BuiltIndex {
    std::string text;
    std::string data; // with its stamp
};

// rowWidth 0 means: the number of files.
inline BuiltIndex BuildIndex(const std::vector<FileWords>& files, const std::string& title,
                             std::uint32_t rowWidth = 0) {
    if (rowWidth == 0)
        rowWidth = static_cast<std::uint32_t>(files.size());
    MemoryFileSystem fs;
    IndexTextWriter writer(fs.NewFile("index"), 64);
    Lexicon lexicon;
    lexicon.StartRun();
    std::uint32_t fileNumber = 0;
    for (const FileWords& f : files) {
        ++fileNumber;
        writer.WriteFileEntry(f.path);
        lexicon.StartFileCounts();
        for (const std::string& w : f.words)
            lexicon.RecordOccurrence(w);
        if (lexicon.MaxCount() > 0)
            lexicon.FinishFile(fileNumber);
    }
    writer.WriteEndOfFileList();
    writer.WriteLexicon(lexicon, title);
    writer.WriteOccurrenceRows(lexicon, rowWidth);
    EXPECT_EQ(writer.Close().message(), "");
    EXPECT_EQ(WriteDataFile(fs, "data", lexicon, rowWidth).message(), "");
    EXPECT_EQ(AppendTrailer(fs, "data", writer.Length()).message(), "");
    EXPECT_EQ(writer.Length(), fs.files["index"].size());
    return {fs.files["index"], fs.files["data"]};
}

inline std::string Stamp(std::size_t length) {
    auto s = DataFileStamp(static_cast<std::uint32_t>(length));
    return std::string(s.begin(), s.end());
}

} // namespace trovella::test
