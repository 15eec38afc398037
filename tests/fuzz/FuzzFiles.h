#pragma once
// The fuzz targets hand their input to the engine as a file, as the program does.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace trovella::fuzz {

// A file name of this process, in memory-backed /dev/shm when it is writable.
inline std::string TempPath(const std::string& name) {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(base) + "/" + std::to_string(getpid()) + "-" + name;
}

// Writes the input to path; false when the file cannot be written.
inline bool WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

} // namespace trovella::fuzz
