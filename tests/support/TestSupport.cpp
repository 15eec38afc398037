#include "tests/support/TestSupport.h"

#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trovella::test {

namespace fs = std::filesystem;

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
    fs::remove_all(path_, ec);
}

std::string TempDir::operator/(const std::string& relative) const {
    return (path_ / relative).string();
}

std::string TempDir::Write(const std::string& relative, const std::string& bytes) const {
    fs::path p = path_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p.string();
}

void SetModified(const std::string& path, std::int64_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + path); // fails the test
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int InChildWithPermissions(const std::filesystem::path& owned, const std::function<int()>& fn) {
    constexpr uid_t kNobody = 65534;
    const pid_t pid = ::fork();
    if (pid == 0) {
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

int InChildWithMemoryLimit(std::uint64_t headroom, const std::function<int()>& fn) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // One heap for every thread: each further one would reserve 64 MB of address space.
        // What the heap holds free at its end goes back to the system first.
        mallopt(M_ARENA_MAX, 1);
        malloc_trim(0);
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        const std::uint64_t size = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
        const struct rlimit limit = {size + headroom, size + headroom};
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

void ScriptedHost::Yield() {
    ++yields;
    if (onYield)
        onYield();
}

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
    labels.emplace_back(field, text);
}

} // namespace trovella::test
