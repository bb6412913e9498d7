// The game state as JSON and as a digest, for replays and regression tests.
#pragma once

#include "core/game.h"

#include <cstdint>
#include <string>

namespace velnor {

// {"pass": N, "globals": {...}, "slots": [{"slot": k, "active": true, ...}, ...], "digest": "…"}
// with every active slot and all 33 fields by their names.
std::string DumpJson(const Game& g);
// A 64-bit hash of the whole state: the globals and every slot, live or free, field by field.
uint64_t StateDigest(const Game& g);
std::string DigestText(uint64_t digest);

} // namespace velnor
