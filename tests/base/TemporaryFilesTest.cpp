// Temporary files beside the files they replace: a replaced file reaches the disk before
// it takes its place, a name that another process left is passed over and left alone,
// and the temporaries of dead processes are cleared, those of live ones never.

#include "base/TemporaryFiles.h"
#include "base/ReplaceFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace trovella {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempDir;

// The real file system, with every call written down in order; the first name it is
// asked to create is taken already, as a killed process would have left it.
class RecordingFileSystem : public FileSystem {
public:
    std::vector<std::string> calls;
    std::string taken; // the name that was found taken

    Status Create(const std::string& path, std::unique_ptr<OutputFile>& file) override {
        if (taken.empty()) {
            taken = path;
            std::unique_ptr<OutputFile> stale;
            EXPECT_TRUE(real_.Create(path, stale).ok());
            EXPECT_TRUE(stale->Write("stale", 5).ok());
            EXPECT_TRUE(stale->Close().ok());
        }
        std::unique_ptr<OutputFile> opened;
        const Status status = real_.Create(path, opened);
        calls.push_back(std::string(status.ok() ? "create " : "create (taken) ") + Name(path));
        if (opened)
            file = std::make_unique<File>(*this, std::move(opened));
        return status;
    }
    Status OpenForAppend(const std::string& path, std::unique_ptr<OutputFile>& file) override {
        return real_.OpenForAppend(path, file);
    }
    Status Rename(const std::string& from, const std::string& to) override {
        calls.push_back("rename " + Name(from) + " " + Name(to));
        return real_.Rename(from, to);
    }
    Status Remove(const std::string& path) override {
        calls.push_back("remove " + Name(path));
        return real_.Remove(path);
    }
    bool Exists(const std::string& path) override { return real_.Exists(path); }

private:
    static std::string Name(const std::string& path) { return fs::path(path).filename(); }

    class File : public OutputFile {
    public:
        File(RecordingFileSystem& fs, std::unique_ptr<OutputFile> real)
            : fs_(fs), real_(std::move(real)) {}
        Status Write(const void* data, std::size_t size) override {
            fs_.calls.push_back("write");
            return real_->Write(data, size);
        }
        Status Seek(std::uint64_t offset) override { return real_->Seek(offset); }
        Status SetSize(std::uint64_t size) override { return real_->SetSize(size); }
        Status Sync() override {
            fs_.calls.push_back("sync");
            return real_->Sync();
        }
        Status Close() override {
            fs_.calls.push_back("close");
            return real_->Close();
        }

    private:
        RecordingFileSystem& fs_;
        std::unique_ptr<OutputFile> real_;
    };

    FileSystem& real_ = RealFileSystem();
};

// A file that replaces a good one is on the disk before it takes the good one's name
// (else a crash can leave it empty there); a cache that can be made again is not waited
// for. Either way the name another process left stays as it was.
TEST(ReplaceFile, SyncsBeforeTheRenameAndPassesOverATakenName) {
    for (const bool synced : {true, false}) {
        SCOPED_TRACE(synced ? "synced" : "not synced");
        TempDir dir;
        const std::string target = dir.Write("settings.usri", "old");
        RecordingFileSystem recording;
        ASSERT_TRUE(ReplaceFileWith(recording, target, "new bytes", synced).ok());
        EXPECT_EQ(ReadAll(target), "new bytes");
        ASSERT_FALSE(recording.taken.empty());
        EXPECT_EQ(ReadAll(recording.taken), "stale");

        ASSERT_EQ(recording.calls.size(), synced ? 6u : 5u);
        const std::string temporary = recording.calls[1].substr(7);
        EXPECT_EQ(recording.calls[0],
                  "create (taken) " + fs::path(recording.taken).filename().string());
        EXPECT_NE(temporary, fs::path(recording.taken).filename().string());
        std::vector<std::string> expected = {"create " + temporary, "write"};
        if (synced)
            expected.push_back("sync");
        expected.push_back("close");
        expected.push_back("rename " + temporary + " settings.usri");
        EXPECT_EQ(std::vector<std::string>(recording.calls.begin() + 1, recording.calls.end()),
                  expected);
    }
}

// Of the files in a folder that look like temporaries, only those whose process is known
// to be gone and that have lain a while, or that have lain long enough for no run to be
// writing them whatever machine it runs on, are removed.
TEST(TemporaryFiles, OnlyLeftoversOfDeadProcessesAreCleared) {
    TempDir dir;
    const std::string dead = std::to_string(test::DeadProcessId());
    const std::string alive = std::to_string(::getpid());
    // A name as this machine gives it, for the process id.
    const std::string ours = fs::path(TemporaryPathBeside(dir / "x")).filename();
    const std::string suffix = ours.substr(ours.find('-', 6)); // "-TAG-RANDOM.tmp"
    ASSERT_EQ(ours, ".trvl-" + alive + suffix);
    const std::string tag = MachineTag();
    std::string otherTag = tag;
    otherTag[0] = otherTag[0] == '0' ? '1' : '0';
    const std::string random = "0123456789abcdef", other = "fedcba9876543210";

    constexpr std::int64_t kMinute = 60, kHour = 3600, kDay = 86400;
    const struct {
        std::string name;
        std::int64_t age; // seconds since it was last written
        bool removed;
    } cases[] = {
        {".trvl-" + dead + suffix, 11 * kMinute, true},
        {".trvl-" + dead + suffix + "x", 11 * kMinute, false}, // not our name
        {".trvl-" + dead + "-" + tag + "-" + random + ".tmp", 5 * kMinute, false},
        {".trvl-" + alive + "-" + tag + "-" + random + ".tmp", 30 * kDay, false},
        // Another machine's (or boot's): its process cannot be asked after.
        {".trvl-" + dead + "-" + otherTag + "-" + random + ".tmp", 20 * kHour, false},
        {".trvl-" + dead + "-" + otherTag + "-" + other + ".tmp", 25 * kHour, true},
        // An earlier version's names, which carry no machine.
        {".trvl-" + dead + "-7.tmp", 20 * kHour, false},
        {".trvl-" + dead + "-8.tmp", 25 * kHour, true},
        // The squeeze library's, written without pause while their process lives.
        {".squeeze-" + dead + "-0a1b2c3d-0.tmp", 11 * kMinute, true},
        {".squeeze-" + dead + "-0a1b2c3d-1.tmp", 5 * kMinute, false},
        {".squeeze-" + alive + "-0a1b2c3d-2.tmp", 30 * kDay, false},
        // Not ours at all.
        {".trvl-notes.tmp", 30 * kDay, false},
        {".trvl-" + dead + "-" + tag + "-not-hex-digits!.tmp", 30 * kDay, false},
        {".trvl-" + dead + "-" + tag + "-0123abcd.tmp", 30 * kDay, false}, // random part short
        {"report.tmp", 30 * kDay, false},
        {".trvl-" + dead + "-9.txt", 30 * kDay, false},
    };
    const auto now = std::chrono::system_clock::now();
    const std::int64_t nowSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    int expectRemoved = 0;
    for (const auto& c : cases) {
        ASSERT_FALSE(fs::exists(dir / c.name)) << c.name;
        test::SetModified(dir.Write(c.name, "left"), nowSeconds - c.age);
        expectRemoved += c.removed ? 1 : 0;
    }
    // A folder of such a name is nobody's temporary file.
    const std::string folder = dir / (".trvl-" + dead + "-" + tag + "-00000000000000ff.tmp");
    fs::create_directory(folder);
    test::SetModified(folder, nowSeconds - 30 * kDay);

    EXPECT_EQ(RemoveLeftoverTemporaries(dir.path().string(), now), expectRemoved);
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name << ", " << c.age << " s old";
    EXPECT_TRUE(fs::is_directory(folder));

    // A process of another user cannot be signalled, yet it lives: what it writes stays.
    // (Process 1 is there in every set of process ids; the check runs as another user.)
    const TempDir shared;
    const std::vector<std::string> others = {".trvl-1-" + tag + "-" + random + ".tmp",
                                             ".squeeze-1-0a1b2c3d-0.tmp"};
    for (const std::string& name : others)
        test::SetModified(shared.Write(name, "left"), nowSeconds - 30 * kDay);
    EXPECT_EQ(test::InChildWithPermissions(
                  shared.path(), [&] { return RemoveLeftoverTemporaries(shared.path(), now); }),
              0);
    for (const std::string& name : others)
        EXPECT_TRUE(fs::exists(shared / name)) << name;
}

} // namespace
} // namespace trovella
