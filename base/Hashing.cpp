#include "base/Hashing.h"

#define XXH_STATIC_LINKING_ONLY // XXH3_state_t on the stack
#include <xxhash.h>

namespace trovella {

std::uint64_t Checksum64(std::string_view bytes) {
    return XXH3_64bits(bytes.data(), bytes.size());
}

std::uint64_t Checksum64(std::initializer_list<std::string_view> parts) {
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    for (const std::string_view part : parts)
        XXH3_64bits_update(&state, part.data(), part.size());
    return XXH3_64bits_digest(&state);
}

} // namespace trovella
