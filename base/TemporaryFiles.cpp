#include "base/TemporaryFiles.h"

#include "base/Hashing.h"
#include "base/PathNames.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <dirent.h>
#include <fstream>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace trovella {

namespace {

constexpr std::string_view kOwnPrefix = ".trvl-";
constexpr std::string_view kSqueezePrefix = ".squeeze-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kTagLength = 8, kRandomLength = 16;

// How long a temporary must have lain unwritten before it may be cleared: one whose
// process is known to be gone, and one whose process cannot be asked after.
constexpr auto kDeadProcessAge = std::chrono::minutes(10);
constexpr auto kUnknownProcessAge = std::chrono::hours(24);

bool AllOf(std::string_view text, std::string_view characters) {
    return !text.empty() && text.find_first_not_of(characters) == std::string_view::npos;
}

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kHexDigits = "0123456789abcdef";

// The process id at the start of rest, up to the next "-", which is consumed with it;
// 0 when there is none.
long TakeProcessId(std::string_view& rest) {
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash > 9 || !AllOf(rest.substr(0, dash), kDigits))
        return 0;
    const long pid = std::stol(std::string(rest.substr(0, dash)));
    rest.remove_prefix(dash + 1);
    return pid;
}

bool ProcessExists(long pid) {
    return pid > 0 && pid <= INT_MAX && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

std::string FirstLineOf(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Whether the temporary called name, last written age ago, was left by a process that
// is gone, so that nobody will ever finish or remove it. The rule:
// - A name of ours with this machine's tag: its process id means something here (the
//   tag tells the machine, the boot and the set of process ids), so it is cleared once
//   no process has that id and it has lain 10 minutes. A process id that was given to a
//   new process keeps it until that one ends; it does no harm meanwhile, since every name
//   has a random part. The 10 minutes cover what the tag cannot see (a container sharing
//   host name, boot and process ids).
// - A squeeze temporary: the library writes it without pause from its creation to its
//   rename, so one that has lain unwritten 10 minutes is no longer being written, on
//   this machine or on another that shares the folder; on this one its process must be
//   gone too.
// - Anything else of ours (another machine's or another boot's tag, or the names of
//   earlier versions, which carry no tag): nothing here can tell whether its process
//   lives, and a run may lie paused for hours with its temporaries open. It is cleared
//   after a day unwritten.
bool IsLeftover(std::string_view name, std::chrono::system_clock::duration age) {
    if (!name.ends_with(kSuffix))
        return false;
    name.remove_suffix(kSuffix.size());
    if (name.starts_with(kSqueezePrefix)) {
        name.remove_prefix(kSqueezePrefix.size());
        const long pid = TakeProcessId(name);
        return pid > 0 && AllOf(name, "0123456789abcdef-") && age >= kDeadProcessAge &&
               !ProcessExists(pid);
    }
    if (!name.starts_with(kOwnPrefix))
        return false;
    name.remove_prefix(kOwnPrefix.size());
    const long pid = TakeProcessId(name);
    if (pid == 0)
        return false;
    if (AllOf(name, kDigits)) // an earlier version's counter
        return age >= kUnknownProcessAge;
    if (name.size() != kTagLength + 1 + kRandomLength || name[kTagLength] != '-' ||
        !AllOf(name.substr(0, kTagLength), kHexDigits) ||
        !AllOf(name.substr(kTagLength + 1), kHexDigits))
        return false;
    if (name.substr(0, kTagLength) != MachineTag())
        return age >= kUnknownProcessAge;
    return age >= kDeadProcessAge && !ProcessExists(pid);
}

} // namespace

const std::string& MachineTag() {
    static const std::string tag = [] {
        char host[256] = "";
        if (::gethostname(host, sizeof host - 1) != 0)
            host[0] = '\0';
        char space[64] = "";
        const ssize_t n = ::readlink("/proc/self/ns/pid", space, sizeof space - 1);
        if (n > 0)
            space[n] = '\0';
        const std::string machine = std::string(host) + '\n' +
                                    FirstLineOf("/proc/sys/kernel/random/boot_id") + '\n' + space;
        return HexOf(Fnv1a64(machine)).substr(16 - kTagLength);
    }();
    return tag;
}

std::string TemporaryPathBeside(const std::string& target) {
    static thread_local std::mt19937_64 random{[] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }()};
    return FolderPart(target) + std::string(kOwnPrefix) + std::to_string(::getpid()) + "-" +
           MachineTag() + "-" + HexOf(random()) + std::string(kSuffix);
}

int RemoveLeftoverTemporaries(const std::string& folder,
                              std::chrono::system_clock::time_point now) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return 0;
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(kOwnPrefix) && !name.starts_with(kSqueezePrefix))
            continue;
        const std::string path = prefix + std::string(name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const auto written = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(st.st_mtim.tv_sec) +
                std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
        if (IsLeftover(name, now - written) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace trovella
