#pragma once
// A small, stable hash for names of cache files: the same text gives the same name in
// every run and on every machine (std::hash promises neither).

#include <cstdint>
#include <cstdio>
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

// The hash as 16 lower-case hexadecimal digits.
inline std::string HexOf(std::uint64_t hash) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

} // namespace trovella
