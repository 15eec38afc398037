// Error codes, hostile compressed input, the replace flag and the buffer lifecycle.
#include "tests/squeeze/SqueezeTestSupport.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>

#if defined(__linux__)
#include <csignal>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#if defined(__linux__)
// The library's own calls, seen in order: the test executable exports these, and so they
// come before the C library's for the library it loads.
namespace {
std::vector<std::string>* seenCalls = nullptr;
}
extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    if (seenCalls)
        seenCalls->push_back("fsync");
    return real(fd);
}
extern "C" int rename(const char* from, const char* to) {
    static const auto real =
        reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"));
    if (seenCalls)
        seenCalls->push_back(std::string("rename to ") +
                             std::filesystem::path(to).filename().string());
    return real(from, to);
}
#endif

namespace trovella::test {
namespace {

namespace fs = std::filesystem;
using SqueezeErrors = SqueezeTest;

TEST(SqueezeBinding, MissingLibraryGivesAnErrorText) {
    SqueezeApi api{};
    const Status status = BindSqueezeFrom("/nonexistent/folder/libsqueeze.so", api);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.code(), StatusCode::kUnavailable);
    EXPECT_NE(status.message().find("/nonexistent/folder/libsqueeze.so"), std::string::npos)
        << status.message();
}

TEST_F(SqueezeErrors, BuffersMustBeAllocated) {
    const std::string src = File("a", "abc"), dst = dir / "b";
    api->dalb();
    api->dalb(); // a second dalb does nothing
    EXPECT_EQ(api->cf(src.c_str(), dst.c_str(), 0), -8);
    EXPECT_EQ(api->dcf(src.c_str(), dst.c_str(), 0), -8);
    EXPECT_FALSE(fs::exists(dst));
    EXPECT_EQ(api->alb(), 19191);
    EXPECT_EQ(api->alb(), 19191); // a second alb keeps the buffers
    EXPECT_EQ(api->cf(src.c_str(), dst.c_str(), 0), 7);
}

TEST_F(SqueezeErrors, PathsAndFiles) {
    const std::string src = File("src", "some text"), packed = File("packed", Header(-1) + "x");
    const std::string folder = dir / "folder", dst = dir / "d";
    fs::create_directory(folder);
    struct Case {
        const char* name;
        bool compress;
        std::string from, to;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"empty source", true, "", dst, -1},
        {"empty source", false, "", dst, -1},
        {"empty destination", true, src, "", -2},
        {"empty destination", false, packed, "", -2},
        {"missing source", true, "/nonexistent/src", dst, -3},
        {"missing source", false, "/nonexistent/src", dst, -3},
        {"destination folder missing", true, src, dir / "no/d", -4},
        {"destination is a folder", false, packed, folder, -4},
        {"destination is the source", true, src, src, -4},
        {"destination is the source", false, packed, dir / "./packed", -4},
        {"source is a folder", true, folder, dst, -5},
        {"source is a folder", false, folder, dst, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t r = c.compress ? api->cf(c.from.c_str(), c.to.c_str(), 0)
                                     : api->dcf(c.from.c_str(), c.to.c_str(), 0);
        EXPECT_EQ(r, c.expected);
    }
    EXPECT_EQ(ReadAll(src), "some text"); // never truncated by a refused destination
    EXPECT_EQ(ReadAll(packed), Header(-1) + "x");
    EXPECT_EQ(api->cf(nullptr, dst.c_str(), 0), -1);
    EXPECT_EQ(api->dcf(packed.c_str(), nullptr, 0), -2);
}

#if defined(__linux__)
// Runs fn in a child process and returns its result (results are 0 or -1 .. -14), so
// that a test can change its user or its limits without touching the others.
int32_t InChild(const std::function<int32_t()>& fn) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(-fn());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? -WEXITSTATUS(status) : INT32_MIN;
}

TEST_F(SqueezeErrors, WriteFailures) {
    const std::string src = File("src", RandomBytes(20480, 1));
    // Disk full: the device takes no byte.
    EXPECT_EQ(api->cf(src.c_str(), "/dev/full", 0), -6);
    const std::string packed = File("packed", Header(-5) + "12345");
    EXPECT_EQ(api->dcf(packed.c_str(), "/dev/full", 0), -6);
    // Any other write error: the file-size limit stops the writes.
    const std::string dst = dir / "d";
    const int32_t r = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1000;
        setrlimit(RLIMIT_FSIZE, &limit);
        return api->cf(src.c_str(), dst.c_str(), 0);
    });
    EXPECT_EQ(r, -7);
    EXPECT_FALSE(fs::exists(dst));                               // no partial destination,
    for (const auto& entry : fs::directory_iterator(dir.path())) // nor a temporary file
        EXPECT_EQ(entry.path().extension(), "") << entry.path();
    // A good destination that was there stays as it was.
    const std::string good = File("good", "keep me");
    EXPECT_EQ(InChild([&] {
                  signal(SIGXFSZ, SIG_IGN);
                  rlimit limit{};
                  getrlimit(RLIMIT_FSIZE, &limit);
                  limit.rlim_cur = 1000;
                  setrlimit(RLIMIT_FSIZE, &limit);
                  return api->cf(src.c_str(), good.c_str(), 0);
              }),
              -7);
    EXPECT_EQ(ReadAll(good), "keep me");
}

// A folder that the user may not write to. Root may write anywhere, so the child runs
// as an unprivileged user then.
TEST_F(SqueezeErrors, ReadOnlyDestinationFolder) {
    fs::permissions(dir.path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const std::string src = File("src", "text");
    fs::permissions(src, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    const std::string dst = dir / "locked/d";
    const int32_t r = InChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 99;
        return api->cf(src.c_str(), dst.c_str(), 0);
    });
    EXPECT_EQ(r, -4);
}

// The source cannot be replaced: no file can be created beside it in the proc file
// system. It stays, and no destination is made.
TEST_F(SqueezeErrors, ReplaceCannotCreateBesideSource) {
    const std::string dst = dir / "d";
    EXPECT_EQ(api->cf("/proc/self/cmdline", dst.c_str(), 1), -9);
    EXPECT_FALSE(fs::exists(dst));
}

// Replacing works across file systems: the new file is made beside the source, so the
// source is never removed before its replacement is complete.
TEST_F(SqueezeErrors, ReplaceAcrossFileSystems) {
    struct stat shm {
    }, tmp{};
    if (stat("/dev/shm", &shm) != 0 || stat(dir.path().c_str(), &tmp) != 0 ||
        shm.st_dev == tmp.st_dev)
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    const std::string src = "/dev/shm/squeeze-test-" + std::to_string(getpid());
    FILE* f = std::fopen(src.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("some text to move", f);
    std::fclose(f);
    const std::string dst = dir / "d";
    EXPECT_EQ(api->cf(src.c_str(), dst.c_str(), 1), 21);
    EXPECT_EQ(ReadAll(src), Header(-17) + "some text to move");
    EXPECT_FALSE(fs::exists(dst));
    fs::remove(src);
}

// A link at the destination's place is replaced, never written through (a dangling one
// creates no target); a FIFO as the source is refused at once instead of hanging.
TEST_F(SqueezeErrors, LinksAndSpecialFiles) {
    const std::string src = File("src", "text"), victim = File("victim", "important");
    const std::string link = dir / "link", dangling = dir / "dangling";
    fs::create_symlink(victim, link);
    fs::create_symlink(dir / "nowhere", dangling);
    EXPECT_EQ(api->cf(src.c_str(), link.c_str(), 0), 8);
    EXPECT_EQ(api->cf(src.c_str(), dangling.c_str(), 0), 8);
    EXPECT_EQ(ReadAll(victim), "important");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(link), Header(-4) + "text");
    // Replacing a source that is a link replaces the link, not its target.
    EXPECT_EQ(api->dcf(link.c_str(), (dir / "t").c_str(), 1), 4);
    EXPECT_EQ(ReadAll(link), "text");

    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(api->cf(fifo.c_str(), (dir / "out").c_str(), 0), -3);
    EXPECT_EQ(api->dcf(fifo.c_str(), (dir / "out").c_str(), 0), -3);
    EXPECT_FALSE(fs::exists(dir / "out"));
}
#endif

// Compressed files that are cut, corrupt or hostile: a code, never a crash, and never an
// allocation or a read driven by an unchecked header.
TEST_F(SqueezeErrors, BadCompressedInput) {
    std::vector<unsigned> growing = {97}; // each code one letter longer: 'a' x 20706
    for (unsigned k = 256; k <= 458; ++k)
        growing.push_back(k);
    growing.push_back(4095);
    const std::string good = Header(-3) + "abc";
    auto lzw = [](const std::vector<unsigned>& codes) {
        const std::string data = PackCodes(codes);
        return Header(static_cast<int32_t>(data.size())) + data;
    };
    struct Case {
        const char* name;
        std::string packed;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"header of 0", Header(0) + "abc", -13},
        {"cut right after a header", good + Header(12), -13},
        {"cut inside a header", good + Header(12).substr(0, 2), -14},
        {"cut inside a block", good + Header(12) + "abcd", -14},
        {"cut inside a stored block", Header(-10) + "abc", -14},
        {"header above the block size", Header(20481) + std::string(20481, 'a'), -11},
        {"stored header above the block size", Header(-20481) + std::string(20481, 'a'), -11},
        {"largest header", Header(INT32_MAX), -11},
        {"smallest header", Header(INT32_MIN) + "abc", -11},
        {"first code not a byte", lzw({256, 4095, 0}), -11},
        {"first code the end code", lzw({4095, 0}), -11},
        {"code beyond the next one", lzw({97, 258, 4095, 0}), -11},
        {"no end code", lzw({97, 98, 99, 100}), -11},
        {"data too short for one code", Header(1) + "a", -11},
        {"more than a block decoded", lzw(growing), -11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string plain;
        EXPECT_EQ(Decompress(c.packed, plain), c.expected);
    }
    // Nothing is left of a failed run, not even the blocks before the bad one.
    std::string plain;
    EXPECT_EQ(Decompress(good + Header(12) + "abcd", plain), -14);
    EXPECT_FALSE(fs::exists(dir / "plain"));
}

TEST_F(SqueezeErrors, ReplaceTakesTheSourceName) {
    const std::string text = IndexLikeText(50000, 9);
    const std::string src = File("index.trvl", text), tmp = dir / "index.tmp";
    const int32_t packedSize = api->cf(src.c_str(), tmp.c_str(), 1);
    ASSERT_GT(packedSize, 0);
    EXPECT_FALSE(fs::exists(tmp));
    EXPECT_EQ(ReadAll(src), ReferenceCompress(text));
    EXPECT_EQ(api->dcf(src.c_str(), tmp.c_str(), 1), 50000);
    EXPECT_FALSE(fs::exists(tmp));
    EXPECT_EQ(ReadAll(src), text);
    // Only a flag of exactly 1 replaces.
    for (int32_t flag : {0, 2, -1}) {
        SCOPED_TRACE(flag);
        EXPECT_EQ(api->cf(src.c_str(), tmp.c_str(), flag), packedSize);
        EXPECT_EQ(ReadAll(src), text);
        EXPECT_TRUE(fs::exists(tmp));
    }
    // An empty result replaces nothing: the source stays, the empty destination too.
    const std::string empty = File("empty", "");
    fs::remove(tmp);
    EXPECT_EQ(api->cf(empty.c_str(), tmp.c_str(), 1), 0);
    EXPECT_TRUE(fs::exists(empty));
    EXPECT_TRUE(fs::exists(tmp));
    EXPECT_EQ(fs::file_size(tmp), 0u);
}

// The destination is created or replaced, readable and writable by its owner.
TEST_F(SqueezeErrors, DestinationIsReplaced) {
    const std::string src = File("src", "x"), dst = File("dst", std::string(5000, 'z'));
    EXPECT_EQ(api->cf(src.c_str(), dst.c_str(), 0), 5);
    EXPECT_EQ(ReadAll(dst), Header(-1) + "x");
    const fs::perms p = fs::status(dst).permissions();
    EXPECT_NE(p & fs::perms::owner_read, fs::perms::none);
    EXPECT_NE(p & fs::perms::owner_write, fs::perms::none);
}

#if defined(__linux__)
// A file that takes a good one's name is on the disk first: renamed before its blocks are
// written, a crash could leave an empty file where the good one was.
TEST_F(SqueezeErrors, TheOutputReachesTheDiskBeforeItTakesItsName) {
    const std::string src = File("src", "some text to keep"), dst = File("dst", "good");
    const std::string packed = dir / "packed";
    std::vector<std::string> calls;
    seenCalls = &calls;
    const int32_t packedSize = api->cf(src.c_str(), dst.c_str(), 0);
    const int32_t unpackedSize = api->dcf(dst.c_str(), packed.c_str(), 0);
    seenCalls = nullptr;
    EXPECT_GT(packedSize, 0);
    EXPECT_EQ(unpackedSize, 17);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"fsync", "rename to dst", "fsync", "rename to packed"}));
}
#endif

} // namespace
} // namespace trovella::test
