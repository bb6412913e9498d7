// The game state as JSON and as a digest, for replays and regression tests.
#pragma once

#include "core/game.h"

#include <cstdint>
#include <string>

namespace velnor {

// Visits the globals of the dump, in its order.
template <typename Visitor> void ForEachGlobal(const Game& g, Visitor&& v) {
    v("Score", g.play.Score);
    v("HiScore", g.stored.HiScore);
    v("Rank", g.play.Rank);
    v("StageId", g.play.StageId);
    v("ScrollPos", g.play.ScrollPos);
    v("ScrollSpeed", g.play.ScrollSpeed);
    v("Seed", g.play.Seed);
    v("SkipCounter", g.play.SkipCounter);
    v("ButtonHistory", g.play.ButtonHistory);
    v("Difficulty", g.stored.Difficulty);
    v("ShotButton", g.stored.ShotButton);
    v("RapidButton", g.stored.RapidButton);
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
