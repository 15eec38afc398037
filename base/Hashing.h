#pragma once
// Stable hashes: the same bytes give the same value in every run and on every machine
// (std::hash promises neither). A small one for names of cache files, a fast one for
// checking that stored bytes come back as they were written.

#include <cstdint>
#include <cstdio>
#include <initializer_list>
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
// The same over parts that follow one another, without joining them.
std::uint64_t Checksum64(std::initializer_list<std::string_view> parts);

// The hash as 16 lower-case hexadecimal digits.
inline std::string HexOf(std::uint64_t hash) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

} // namespace trovella
