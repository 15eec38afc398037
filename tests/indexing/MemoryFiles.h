#pragma once
// Files in memory behind the output-file seam, with faults on request: the Nth write
// fails, or the "disk" holds only so many bytes. The index writers' tests use it to
// check what reaches the file and which error comes back.

#include "base/OutputFile.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace trovella::test {

class MemoryFileSystem : public FileSystem {
public:
    std::map<std::string, std::string> files;
    int failOnWrite = 0; // the 1-based Write call that fails; 0: none
    std::string failure = "Input/output error";
    std::uint64_t capacity = UINT64_MAX; // bytes of all files together
    int writes = 0;                      // Write calls seen, failed ones included
    int failedWrites = 0;

    Status Create(const std::string& path, std::unique_ptr<OutputFile>& file) override {
        files[path].clear();
        file = std::make_unique<File>(*this, path, 0);
        return Status::Ok();
    }
    Status OpenForAppend(const std::string& path, std::unique_ptr<OutputFile>& file) override {
        file.reset();
        auto it = files.find(path);
        if (it == files.end())
            return Status::IoError("No such file or directory");
        file = std::make_unique<File>(*this, path, it->second.size(), true);
        return Status::Ok();
    }
    Status Rename(const std::string& from, const std::string& to) override {
        auto it = files.find(from);
        if (it == files.end())
            return Status::IoError("No such file or directory");
        std::string bytes = std::move(it->second);
        files.erase(it);
        files[to] = std::move(bytes);
        return Status::Ok();
    }
    Status Remove(const std::string& path) override {
        files.erase(path);
        return Status::Ok();
    }
    // A new file for a writer under test; creating one here cannot fail.
    std::unique_ptr<OutputFile> NewFile(const std::string& path) {
        std::unique_ptr<OutputFile> file;
        (void)Create(path, file);
        return file;
    }

private:
    std::uint64_t Used() const {
        std::uint64_t n = 0;
        for (const auto& [name, bytes] : files)
            n += bytes.size();
        return n;
    }

    class File : public OutputFile {
    public:
        File(MemoryFileSystem& fs, std::string path, std::uint64_t pos, bool append = false)
            : fs_(fs), path_(std::move(path)), pos_(pos), append_(append) {}
        Status Write(const void* data, std::size_t size) override {
            ++fs_.writes;
            if (closed_)
                return Failed("Bad file descriptor");
            if (fs_.writes == fs_.failOnWrite)
                return Failed(fs_.failure);
            std::string& bytes = fs_.files[path_];
            if (append_)
                pos_ = bytes.size();
            const std::uint64_t end = pos_ + size;
            if (end > bytes.size() && fs_.Used() + (end - bytes.size()) > fs_.capacity)
                return Failed("No space left on device");
            if (end > bytes.size())
                bytes.resize(end, '\0');
            std::copy_n(static_cast<const char*>(data), size, bytes.begin() + pos_);
            pos_ = end;
            return Status::Ok();
        }
        Status Seek(std::uint64_t offset) override {
            pos_ = offset;
            return Status::Ok();
        }
        Status SetSize(std::uint64_t size) override {
            fs_.files[path_].resize(size, '\0');
            return Status::Ok();
        }
        Status Close() override {
            closed_ = true;
            return Status::Ok();
        }

    private:
        Status Failed(std::string error) {
            ++fs_.failedWrites;
            return Status::IoError(std::move(error));
        }
        MemoryFileSystem& fs_;
        std::string path_;
        std::uint64_t pos_;
        bool append_;
        bool closed_ = false;
    };
};

} // namespace trovella::test
