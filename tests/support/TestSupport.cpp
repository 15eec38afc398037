/*
 * Fixtures for the engine tests: a temporary folder that removes itself, a scoped environment
 * variable, helpers that set or keep file times and build over-long paths, runners that call a
 * function in a forked child under a time, permission or memory limit, a shared map that edits a
 * file in place, and a host that records what it is shown. Each child runner forks, runs fn in the
 * child, passes its int result out as the exit status and reads it back with waitpid; a child that
 * did not exit gives -1. TempDir and SharedMapping own their folder or mapping and cannot be
 * copied.
 */
#include "tests/support/TestSupport.h"

#include "base/FileStamp.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace trovella::test {

namespace fs = std::filesystem;

// Loops until create_directory makes a new folder. It reports false for a name that already
// exists, so a clash simply tries again with a fresh random number and the next counter value. The
// static atomic counter keeps names apart within one process even if random_device repeats a
// value.
TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    for (;;) {
        fs::path p = fs::temp_directory_path() /
                     ("trovella-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        std::error_code ec;
        if (fs::create_directory(p, ec)) {
            path_ = p;
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // Tests may leave read-only files behind; give the owner write access back first.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // Every step takes an error_code, so the destructor never throws, even when removal fails.
    fs::remove_all(path_, ec);
}

std::string TempDir::operator/(const std::string& relative) const {
    return (path_ / relative).string();
}

std::string TempDir::Write(const std::string& relative, const std::string& bytes) const {
    fs::path p = path_ / relative;
    // The ofstream does not make missing folders, so they are made first; an existing file is
    // truncated.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p.string();
}

namespace {

// nullopt removes the variable; otherwise the final 1 lets setenv replace a value that is already
// set.
void SetEnv(const char* name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

} // namespace

// Only the pointer is kept, so the name it points at must outlive this object. old_ stays nullopt
// when the variable was absent, and the destructor then removes it rather than setting it to an
// empty value.
ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name))
        old_ = old;
    SetEnv(name_, value);
}

ScopedEnv::~ScopedEnv() {
    SetEnv(name_, old_);
}

void SetModified(const std::string& path, std::int64_t seconds) {
    // Access and modification time both get the same whole second with zero nanoseconds; flag 0
    // follows a symbolic link.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + path); // fails the test
}

void RewriteKeepingModified(const std::string& path, const std::string& bytes) {
    struct stat before {};
    if (stat(path.c_str(), &before) != 0)
        throw std::runtime_error("cannot stat " + path);
    {
        // Truncating through an ofstream writes into the same inode, so the change time moves
        // while the file keeps its identity.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            throw std::runtime_error("cannot write " + path);
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    // utimensat itself updates the change time, so each try sets the times again and then checks
    // whether ctime has left its old value. If the write fell in the same clock tick as the
    // previous change, ctime still equals the old one; after a 1 ms sleep the next utimensat lands
    // in a later tick. At most 10000 tries, about ten seconds, are made before giving up.
    for (int tries = 0; tries < 10000; ++tries) {
        struct stat after {};
        // A failure to set or read the times ends the loop early and reaches the throw below.
        if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0 || stat(path.c_str(), &after) != 0)
            break;
        if (after.st_ctim.tv_sec != before.st_ctim.tv_sec ||
            after.st_ctim.tv_nsec != before.st_ctim.tv_nsec)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    throw std::runtime_error("cannot give " + path + " a change time of its own");
}

// Each nested folder adds 201 characters to the path (slash and 200-character name), and the file
// name takes 254. If PATH_MAX is 4096 and folder/first is 30 characters: after 18 levels the path
// is 3648, and 3648 + 1 + 254 < 4096, so the loop goes on; after 19 levels it is 3849, and 3849 +
// 255 = 4104 stops it. The folder path stays under the limit while the file path exceeds it.
std::string WriteBeyondPathMax(const fs::path& folder, const std::string& first,
                               const std::string& bytes) {
    const std::string name(200, 'd'), file = std::string(250, 'f') + ".txt";
    fs::create_directories(folder / first);
    std::string path = (folder / first).string();
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    while (fd >= 0 && path.size() + 1 + file.size() < PATH_MAX) {
        // The new folder is made and opened relative to the parent's descriptor, so no full path
        // is ever passed to the system. On failure next is -1, which ends the loop and leads to
        // the throw.
        const int next = ::mkdirat(fd, name.c_str(), 0755) == 0
                             ? ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY)
                             : -1;
        ::close(fd);
        fd = next;
        path += "/" + name;
    }
    const int out = fd < 0 ? -1 : ::openat(fd, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool written =
        out >= 0 && ::write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (out >= 0)
        ::close(out);
    if (fd >= 0)
        ::close(fd);
    if (!written)
        throw std::runtime_error("cannot write a file below " + path); // fails the test
    return path + "/" + file;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The child exits at once, and waitpid reaps it, so the id names no process, not even a zombie,
// until the system hands it out again.
int DeadProcessId() {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

int InChildWithin(unsigned seconds, const std::function<int()>& fn) {
    const pid_t pid = ::fork();
    // The child leaves through _exit, which skips the atexit handlers and static destructors
    // copied from the test process. alarm ends a hung child with SIGALRM, so WIFEXITED is false
    // and -1 comes back. Only the low 8 bits of fn's result reach the parent.
    if (pid == 0) {
        ::alarm(seconds);
        ::_exit(fn());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int InChildWithPermissions(const std::filesystem::path& owned, const std::function<int()>& fn) {
    constexpr uid_t kNobody = 65534;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Ownership changes only when running as root; an unprivileged child runs fn with its own
        // permissions. lchown changes each link itself, not the file it points at. setgid must
        // come before setuid, because a process that has given up root can no longer change its
        // group. Exit codes 250 and 251 mark which step failed.
        if (::geteuid() == 0) {
            for (const auto& e : fs::recursive_directory_iterator(owned))
                if (::lchown(e.path().c_str(), kNobody, kNobody) != 0)
                    ::_exit(250);
            if (::chown(owned.c_str(), kNobody, kNobody) != 0 || ::setgid(kNobody) != 0 ||
                ::setuid(kNobody) != 0)
                ::_exit(251);
        }
        ::_exit(fn());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SharedMapping::SharedMapping(const std::string& path, const std::string& word) : path_(path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size == 0)
        throw std::runtime_error("cannot open " + path); // fails the test
    size_ = static_cast<std::size_t>(st.st_size);
    // MAP_SHARED makes writes through the map reach the file itself; an empty file was turned away
    // above, because mmap rejects a length of zero.
    void* map = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (map == MAP_FAILED)
        throw std::runtime_error("cannot map " + path);
    bytes_ = static_cast<char*>(map);
    // Only the first occurrence of word is used; at_ is the offset that Replace writes at.
    at_ = std::string_view(bytes_, size_).find(word);
    if (at_ == std::string_view::npos)
        throw std::runtime_error(path + " does not hold " + word);
    // Written as it is: through a volatile, so that the write is made.
    static_cast<volatile char*>(bytes_)[at_] = bytes_[at_];
}

SharedMapping::~SharedMapping() {
    if (bytes_)
        ::munmap(bytes_, size_);
    if (fd_ >= 0)
        ::close(fd_);
}

// Fails without writing when the replacement would run past the end of the map. For example, with
// a 10-byte file, the word at offset 6 and a 5-byte replacement, 6 + 5 = 11 > 10. Otherwise the
// stamp is taken before and after the copy, and true means the stamp did not notice the change.
bool SharedMapping::Replace(const std::string& replacement) {
    FileStamp before, after;
    if (!bytes_ || at_ + replacement.size() > size_ || !StampFile(path_, before))
        return false;
    std::memcpy(bytes_ + at_, replacement.data(), replacement.size());
    return StampFile(path_, after) && after == before;
}

int InChildWithMemoryLimit(std::uint64_t headroom, const std::function<int()>& fn) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // One heap for every thread: each further one would reserve 64 MB of address space.
        // What the heap holds free at its end goes back to the system first.
        mallopt(M_ARENA_MAX, 1);
        malloc_trim(0);
        // The first field of statm is the process's total address space in pages; multiplied by
        // the page size it gives bytes. For example, 5000 pages of 4096 bytes is 20,480,000 bytes,
        // and a headroom of 1,048,576 sets both the soft and the hard limit to 21,528,576.
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        const std::uint64_t size = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
        const struct rlimit limit = {size + headroom, size + headroom};
        // A statm read that failed leaves pages at 0, which is treated like a failed setrlimit:
        // exit code 252.
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(252);
        int result = 253;
        try {
            result = fn();
        } catch (...) {
            result = 254;
        }
        ::_exit(result);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Counts every call before running the test's hook, so a test can see how many yields came before
// the hook acted.
void ScriptedHost::Yield() {
    ++yields;
    if (onYield)
        onYield();
}

// Every call is recorded, whether or not an answer is queued. Queued answers are given in order,
// first in first out. With none left, the answer is Yes for the YesNo and YesNoCancel buttons and
// Ok for all others.
MsgAnswer ScriptedHost::Message(const std::string& text, const std::string& title, MsgIcon icon,
                                MsgButtons buttons) {
    messages.push_back({text, title, icon, buttons});
    if (!answers.empty()) {
        MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes
                                                                              : MsgAnswer::Ok;
}

void ScriptedHost::SetLabel(Field field, const std::string& text) {
    // Labels are appended in call order; repeated fields are kept, not merged.
    labels.emplace_back(field, text);
}

} // namespace trovella::test
