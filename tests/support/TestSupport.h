#pragma once
// Fixtures and hosts shared by the engine tests.

#include "base/Host.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trovella::test {

// A fresh temporary folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // path()/relative as a string.
    std::string operator/(const std::string& relative) const;
    // Writes bytes to path()/relative (creating folders) and returns its full path.
    std::string Write(const std::string& relative, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// Sets (or, with nullopt, removes) an environment variable for as long as it lives, and
// puts the old value back when it goes, also when an assertion ends the test early.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The whole content of a file; "" when it cannot be read.
std::string ReadAll(const std::string& path);

// Sets the file's modification (and access) time to seconds since 1970, well apart from
// anything a write made: a change of content within one tick of the clock then still
// gives another stamp.
void SetModified(const std::string& path, std::int64_t seconds);

// Writes bytes over the file at path in place (the same inode) and puts its modification
// time back as it was, as touch -r, cp -p, rsync -t or tar do. Returns once the change
// time, which no one can set back, tells the new state from the old one: a write within
// the clock's tick of the last change would keep it as it was.
void RewriteKeepingModified(const std::string& path, const std::string& bytes);

// Runs fn in a child process whose permissions count, and returns its result (0 to 255)
// as the child's exit status; -1 when the child did not exit. Root reads every folder
// whatever its permissions, so as root the child first hands the tree at `owned` to an
// unprivileged user and becomes that user.
int InChildWithPermissions(const std::filesystem::path& owned, const std::function<int()>& fn);

// Writes bytes to a file below folder/first whose full path is longer than the system
// takes (PATH_MAX), while the path of the folder that holds it is not: nested folders made
// one below the other through their descriptors, as no path could name the last ones.
// Returns the file's full path, which no call taking a path can open.
std::string WriteBeyondPathMax(const std::filesystem::path& folder, const std::string& first,
                               const std::string& bytes);

// A process id that no process has now (until the system gives it to a new one): that of
// a child that has ended.
int DeadProcessId();

// Runs fn in a child process that the system ends after seconds, and returns its result
// (0 to 255) as the child's exit status; -1 when the child did not exit (it hung).
int InChildWithin(unsigned seconds, const std::function<int()>& fn);

// A file open through a shared memory map, as a program that edits it in place holds
// it: bytes written through the map can leave the file's size and times as they were
// (ext4 notes the times at the first write to a page, not at the later ones).
class SharedMapping {
public:
    // Maps the file at path and writes the first occurrence of word in place as it is,
    // which is the write that the times note. Throws (failing the test) when that cannot
    // be done.
    SharedMapping(const std::string& path, const std::string& word);
    ~SharedMapping();
    SharedMapping(const SharedMapping&) = delete;
    SharedMapping& operator=(const SharedMapping&) = delete;
    // Writes replacement (as long as the word) over the word; true when the file's
    // stamp (base/FileStamp) stayed as it was.
    bool Replace(const std::string& replacement);

private:
    std::string path_;
    int fd_ = -1;
    char* bytes_ = nullptr;
    std::size_t size_ = 0, at_ = 0;
};

// Whether this build runs under AddressSanitizer, whose shadow memory takes terabytes of
// address space: no limit on a process's memory (RLIMIT_AS) can be set there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Runs fn in a child process whose memory may grow by headroom bytes past what it holds
// when fn starts (its address space, RLIMIT_AS, counting every thread's stack), and
// returns fn's result (0 to 255) as the child's exit status; -1 when the child did not
// exit. What fn needs loaded (the document readers' module) is loaded before the call.
int InChildWithMemoryLimit(std::uint64_t headroom, const std::function<int()>& fn);

// Records every message and label; answers messages from a queue (Ok/Yes when empty).
class ScriptedHost : public Host {
public:
    struct Shown {
        std::string text, title;
        MsgIcon icon;
        MsgButtons buttons;
    };
    std::vector<Shown> messages;
    std::vector<std::pair<Field, std::string>> labels;
    std::deque<MsgAnswer> answers;
    int yields = 0;
    // Called from Yield(): lets a test press a button in the middle of a run.
    std::function<void()> onYield;

    void Yield() override;
    MsgAnswer Message(const std::string& text, const std::string& title, MsgIcon icon,
                      MsgButtons buttons) override;
    void SetLabel(Field field, const std::string& text) override;
};

} // namespace trovella::test
