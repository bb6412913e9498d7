// The running check of a run: every pass folds the game state, the presented picture and the
// sound requests into three running digests, and keeps a short trace entry that says, when a
// pass differs from an earlier run, which slot and field it was.
#pragma once

#include "core/game.h"
#include "replay/picture_hash.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velnor {

// One pass's state as three 32-bit sums over its elements (each global, and each field of each
// live slot and of slot -1): the element hashes, the hashes times the element's slot place (0
// for the globals, slot + 2 otherwise) and the hashes times its field place (1 up). When the
// elements that differ between two runs share one slot, the slot is the quotient of the
// differences of the second and first sums; the same goes for one field and the third sum.
// Free slots are left out: a spawn overwrites every field, so what a free slot holds only
// matters once it has changed something live.
struct StateSketch {
    uint64_t sum = 0;
    uint64_t slotSum = 0;
    uint64_t fieldSum = 0;
    uint64_t Digest() const;
};
StateSketch SketchState(const Game& g);

// What a replay file keeps of one pass: the low bits of the state sketch and of the running
// picture and sound digests. Thirteen characters in the file.
struct PassTrace {
    static constexpr int kSumBits = 24, kSlotBits = 24, kFieldBits = 18, kTagBits = 6;
    uint32_t sum = 0;
    uint32_t slotSum = 0;
    uint32_t fieldSum = 0;
    uint8_t pixels = 0;
    uint8_t sound = 0;
    bool operator==(const PassTrace&) const = default;
};

struct RunningDigests {
    uint64_t state = 0;
    uint64_t pixels = 0;
    uint64_t sound = 0;
    bool operator==(const RunningDigests&) const = default;
};

// The three running digests of a run. Frame and Sound are fed by the run's services during a
// pass; EndPass folds the pass in. Allocates nothing.
class RunningCheck {
  public:
    // The picture presented; `fresh` false when the services said it is the one presented
    // last, whose digest then stands again without reading its pixels.
    void Frame(const Surface& picture, bool fresh = true);
    // One sound request: what it is ("ch2", "wave", "music" …) and its text.
    void Sound(std::string_view what, std::string_view text);
    // Folds the finished pass into the digests and gives its trace entry.
    PassTrace EndPass(const Game& g);
    const RunningDigests& Digests() const { return digests_; }

  private:
    RunningDigests digests_;
    uint64_t frame_ = 0;                // this pass's picture, 0 when nothing was presented
    std::optional<uint64_t> lastFrame_; // the picture presented last
    uint64_t passSound_ = 0;            // this pass's sound requests
};

// Where two runs part ways, as the checker reports it.
struct Difference {
    int64_t pass = 0;      // the first pass that differs, or the check that caught it
    int64_t lastMatch = 0; // the last pass known to match (pass - 1 when the trace told)
    bool state = false, pixels = false, sound = false;
    std::string where; // the slot and field, when the trace tells them
    std::string Describe() const;
};

// Compares one pass's trace entries. g is the run as it is now, for the names of kinds.
std::optional<Difference> CompareTrace(int64_t pass, const PassTrace& expected,
                                       const PassTrace& actual, const Game& g);

// The place of the game on a checked pass: title, menu, option, closing, select, play, over.
std::string ScreenName(const Game& g);

} // namespace velnor
