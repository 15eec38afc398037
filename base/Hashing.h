#pragma once
// Stable hashes: the same bytes give the same value in every run and on every machine
// (std::hash promises neither). A small one for names of cache files, a fast one for
// checking that stored bytes come back as they were written.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace trovella {

// FNV-1a, 64 bits.
inline std::uint64_t Fnv1a64(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// XXH3, 64 bits: made for checksums of large buffers (many GB/s).
std::uint64_t Checksum64(std::string_view bytes);
// The same over bytes that come in pieces: Update with each piece, in order, then
// Digest gives what Checksum64 gives for all of them joined.
class Checksum {
public:
    Checksum();
    ~Checksum();
    Checksum(const Checksum&) = delete;
    Checksum& operator=(const Checksum&) = delete;
    void Update(std::string_view bytes);
    std::uint64_t Digest() const;
    // Starts again, as a new Checksum.
    void Reset();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The hash as 16 lower-case hexadecimal digits.
inline std::string HexOf(std::uint64_t hash) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

} // namespace trovella
