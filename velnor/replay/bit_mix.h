// The 64-bit mixer of the game's hashes (the picture hash and the running check).
#pragma once

#include <cstdint>

namespace velnor {

// Bijective: every input bit reaches every output bit.
constexpr uint64_t Mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    return x;
}

} // namespace velnor
