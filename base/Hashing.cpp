/*
 * Wraps XXH3's 64-bit one-shot and streaming hashes. Checksum keeps XXH3_state_t behind a pointer,
 * so Hashing.h needs no xxhash include.
 */
#include "base/Hashing.h"

#define XXH_STATIC_LINKING_ONLY // XXH3_state_t as a member
#include <xxhash.h>

namespace trovella {

std::uint64_t Checksum64(std::string_view bytes) {
    return XXH3_64bits(bytes.data(), bytes.size());
}

struct Checksum::State {
    XXH3_state_t xxh;
};

Checksum::Checksum() : state_(std::make_unique<State>()) {
    // The state is reset at construction, so a Digest with no Update matches Checksum64 of no
    // bytes.
    XXH3_64bits_reset(&state_->xxh);
}

Checksum::~Checksum() = default;

void Checksum::Update(std::string_view bytes) {
    XXH3_64bits_update(&state_->xxh, bytes.data(), bytes.size());
}

std::uint64_t Checksum::Digest() const {
    return XXH3_64bits_digest(&state_->xxh);
}

void Checksum::Reset() {
    XXH3_64bits_reset(&state_->xxh);
}

} // namespace trovella
