#pragma once
// Fixtures and hosts shared by the engine tests.

#include "base/Host.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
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

// The whole content of a file; "" when it cannot be read.
std::string ReadAll(const std::string& path);

// Sets the file's modification (and access) time to seconds since 1970, well apart from
// anything a write made: a change of content within one tick of the clock then still
// gives another stamp.
void SetModified(const std::string& path, std::int64_t seconds);

// Runs fn in a child process whose permissions count, and returns its result (0 to 255)
// as the child's exit status; -1 when the child did not exit. Root reads every folder
// whatever its permissions, so as root the child first hands the tree at `owned` to an
// unprivileged user and becomes that user.
int InChildWithPermissions(const std::filesystem::path& owned, const std::function<int()>& fn);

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
