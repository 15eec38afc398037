// dcf on any bytes must end with a result, never a crash, hang or access out of bounds;
// and cf then dcf must give back any input exactly. The codec is built into the target
// so that it is instrumented.
#include "squeeze/squeeze.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

std::string TempPath(const char* tag) {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(base) + "/fuzz_dcf-" + std::to_string(getpid()) + "-" + tag;
}

const std::string& Path(int which) {
    static const std::string paths[] = {TempPath("in"), TempPath("out"), TempPath("back")};
    static const bool cleanup = [] {
        std::atexit([] {
            for (const std::string& p : paths)
                std::remove(p.c_str());
        });
        return true;
    }();
    (void)cleanup;
    return paths[which];
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
        std::abort();
}

std::string ReadFile(const std::string& path) {
    std::string s;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        std::abort();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    std::fclose(f);
    return s;
}

// cf then dcf of plain restores it; a block never grows by more than its header.
void RoundTrip(const std::string& plain) {
    WriteFile(Path(0), reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
    const int32_t packed = cf(Path(0).c_str(), Path(1).c_str(), 0);
    const size_t blocks = (plain.size() + SQUEEZE_BLOCK_SIZE - 1) / SQUEEZE_BLOCK_SIZE;
    if (packed < 0 || static_cast<size_t>(packed) > plain.size() + 4 * blocks)
        std::abort();
    if (dcf(Path(1).c_str(), Path(2).c_str(), 0) != static_cast<int32_t>(plain.size()))
        std::abort();
    if (ReadFile(Path(2)) != plain)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (alb() != SQUEEZE_READY)
        std::abort();
    // The input as a compressed file.
    WriteFile(Path(0), data, size);
    const int32_t r = dcf(Path(0).c_str(), Path(1).c_str(), 0);
    if (r >= 0 && ReadFile(Path(1)).size() != static_cast<size_t>(r))
        std::abort();
    if (r < 0 && r != SQUEEZE_ERR_CORRUPT && r != SQUEEZE_ERR_NO_DATA &&
        r != SQUEEZE_ERR_SHORT_BLOCK)
        std::abort();
    // The input as plain data, and now and then tiled past a block boundary so that
    // small inputs reach multi-block files and a full code table.
    const std::string plain(reinterpret_cast<const char*>(data), size);
    RoundTrip(plain);
    if (size > 0 && data[0] % 4 == 0) {
        std::string tiled;
        const size_t target = SQUEEZE_BLOCK_SIZE + 1 + size_t{data[size - 1]} * 100;
        while (tiled.size() < target)
            tiled += plain;
        tiled.resize(target);
        RoundTrip(tiled);
    }
    dalb();
    return 0;
}
