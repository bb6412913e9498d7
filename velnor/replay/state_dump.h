// The game state as JSON and as a digest, for replays and regression tests.
#pragma once

#include "core/game.h"

#include <cstdint>
#include <string>

namespace velnor {

// Visits the globals of the dump, in its order.
template <typename Visitor> void ForEachGlobal(const Game& g, Visitor&& v) {
    v("Score", g.Score);
    v("HiScore", g.HiScore);
    v("Rank", g.Rank);
    v("StageId", g.StageId);
    v("ScrollPos", g.ScrollPos);
    v("ScrollSpeed", g.ScrollSpeed);
    v("Seed", g.Seed);
    v("SkipCounter", g.SkipCounter);
    v("ButtonHistory", g.ButtonHistory);
    v("Difficulty", g.Difficulty);
    v("ShotButton", g.ShotButton);
    v("RapidButton", g.RapidButton);
}

// {"pass": N, "globals": {...}, "slots": [{"slot": k, "active": true, ...}, ...], "digest": "…"}
// with every active slot and all 33 fields by their names. Always valid JSON: a NaN or an
// infinity is the text "NaN", "Infinity" or "-Infinity", and a text's bytes that are not UTF-8
// are each shown as U+FFFD.
std::string DumpJson(const Game& g);
// A 64-bit hash of the state: every global a pass carries on, and every live slot field by
// field (the digest of SketchState).
uint64_t StateDigest(const Game& g);
std::string DigestText(uint64_t digest);

} // namespace velnor
