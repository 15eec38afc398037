// Bytes as an index text -> the file list, the lexicon and the occurrence rows, as the
// search module reads them, their checksums, and the data file rebuilt from them (into a
// file that only checks where it is written). A row that decodes must encode back to a row
// that decodes to the same values.

#include "indexing/DataFile.h"
#include "indexing/IndexText.h"
#include "indexing/IndexTextReader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace trovella;

// Accepts writes without keeping them; aborts on one outside the expected size.
class BoundedSink : public FileSystem {
public:
    explicit BoundedSink(std::uint64_t limit) : limit_(limit) {}
    Status Create(const std::string&, std::unique_ptr<OutputFile>& file) override {
        file = std::make_unique<File>(limit_);
        return Status::Ok();
    }
    Status OpenForAppend(const std::string&, std::unique_ptr<OutputFile>& file) override {
        file.reset();
        return Status::IoError("not here");
    }
    Status Rename(const std::string&, const std::string&) override { return Status::Ok(); }
    Status Remove(const std::string&) override { return Status::Ok(); }

private:
    class File : public OutputFile {
    public:
        explicit File(std::uint64_t limit) : limit_(limit) {}
        Status Write(const void*, std::size_t size) override {
            if (pos_ + size > limit_)
                std::abort();
            pos_ += size;
            return Status::Ok();
        }
        Status Seek(std::uint64_t offset) override {
            pos_ = offset;
            return Status::Ok();
        }
        Status SetSize(std::uint64_t size) override {
            if (size > limit_)
                std::abort();
            return Status::Ok();
        }
        Status Close() override { return Status::Ok(); }

    private:
        std::uint64_t limit_, pos_ = 0;
    };
    std::uint64_t limit_;
};

void CheckRow(const std::vector<RowValue>& values, std::uint32_t width) {
    std::string encoded;
    RowEncoder encoder(encoded, width);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].value == 0 || values[i].column >= width ||
            (i > 0 && values[i].column <= values[i - 1].column))
            std::abort();
        if (!encoder.Add(values[i].column + 1, values[i].value))
            std::abort();
    }
    encoder.Finish();
    std::vector<RowValue> again;
    if (!DecodeRow(encoded, width, again).ok() || again.size() != values.size())
        std::abort();
    for (std::size_t i = 0; i < values.size(); ++i)
        if (again[i].column != values[i].column || again[i].value != values[i].value)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    IndexContents contents;
    if (ReadIndexHeader(text, contents).ok()) {
        const std::vector<LexiconLine>& words = contents.lexicon.words;
        for (std::size_t i = 0; i < words.size(); ++i)
            if (words[i].id == 0 || words[i].id > words.size() ||
                (i > 0 && !(words[i - 1].word < words[i].word)))
                std::abort();
        for (const std::string& f : contents.files)
            if (f.empty() || f.front() == '/' || f.find('\\') != std::string::npos)
                std::abort();

        const auto width = static_cast<std::uint32_t>(contents.files.size());
        IndexTextCursor cursor(text.substr(contents.rowsOffset));
        std::vector<RowValue> values;
        for (std::size_t w = 0; w < words.size(); ++w) {
            if (!ReadRow(cursor, width, values).ok())
                break;
            CheckRow(values, width);
        }
        // The rows held to the writer's rules, and the rebuild, which reads them alike: a
        // bad row may refuse both, but never only one, and the checksums agree.
        IndexTextCursor checked(text.substr(contents.rowsOffset));
        std::vector<std::uint64_t> checks, built;
        const bool wellFormed = ReadRowChecks(checked, words.size(), width, checks).ok();
        IndexTextCursor rows(text.substr(contents.rowsOffset));
        BoundedSink sink(static_cast<std::uint64_t>(words.size()) * width + 4);
        const bool rebuilt =
            RebuildDataFile(sink, "data", rows, words.size(), width, size, &built).ok();
        if (wellFormed != rebuilt || (rebuilt && built != checks))
            std::abort();
    }

    // The whole input as one row, for a few widths.
    for (std::uint32_t width : {0u, 1u, 7u, 300u}) {
        std::vector<RowValue> values;
        if (DecodeRow(text, width, values).ok())
            CheckRow(values, width);
    }
    return 0;
}
