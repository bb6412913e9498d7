// The running check of a run: state, picture and sound folded pass by pass, and the trace
// entries that name the slot and field where two runs part ways.
#include "game/running_check.h"

#include "core/kinds.h"
#include "game/kinds.h"
#include "game/state_dump.h"

#include <bit>
#include <cmath>

// The picture hash runs over every presented frame; let the compiler use the widest vector
// unit the machine has. Every variant computes the same value.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define VELNOR_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define VELNOR_VECTOR_CLONES
#endif

namespace velnor {

namespace {

constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;

// A bijective 64-bit mixer: every input bit reaches every output bit.
constexpr uint64_t Mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    return x;
}

uint64_t Bits(bool v) {
    return v ? 1 : 0;
}
// The cast to the unsigned type of the same width keeps only the value's own bits, so -1 becomes
// 0xFFFF rather than a sign-extended 64-bit value.
uint64_t Bits(int16_t v) {
    return static_cast<uint16_t>(v);
}
uint64_t Bits(int32_t v) {
    return static_cast<uint32_t>(v);
}
// bit_cast hashes the exact bit pattern, so 0.0 and -0.0 count as different values, and so do NaNs
// with different payloads.
uint64_t Bits(float v) {
    return std::bit_cast<uint32_t>(v);
}
uint64_t Bits(double v) {
    return std::bit_cast<uint64_t>(v);
}
uint64_t Bits(std::string_view s) {
    // The length is mixed into the start value, and each byte is then folded in by an xor and a
    // multiply.
    uint64_t h = 14695981039346656037ull ^ s.size();
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}
uint64_t Bits(const std::array<uint8_t, 64>& bytes) {
    return Bits(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
uint64_t Bits(DrawMode m) {
    return static_cast<uint64_t>(m);
}

// The state that a pass carries into the next beyond the globals of the dump.
template <typename Visitor> void ForEachStateGlobal(const Game& g, Visitor&& v) {
    // GlobalName and the field index in RowSketch both count visits in this order, so reordering
    // or adding an entry changes every later field's index, the digests and the names Locate
    // reports.
    ForEachGlobal(g, v);
    v("combatType", g.loadout.combatType);
    v("weapon", g.loadout.weapon);
    v("option", g.loadout.option);
    v("BombButton", g.BombButton);
    v("ReloadStage", g.ReloadStage);
    v("LineIndex", g.LineIndex);
    v("HudShift", g.HudShift);
    v("BannerBlink", g.BannerBlink);
    v("BannerColour", g.BannerColour);
    v("NoSE", g.NoSE);
    v("InputX", g.InputX);
    v("InputY", g.InputY);
    v("InputButtons", g.InputButtons);
    v("SettingsBytes", g.SettingsBytes);
    v("penWidth", g.canvas.penWidth);
    v("drawMode", g.canvas.drawMode);
    v("fontSize", g.canvas.fontSize);
    v("italic", g.canvas.italic);
}

// One row of elements (the globals, or one slot) with the same slot place.
class RowSketch {
  public:
    // Mix(0) is 0, so without the kGolden offset the globals row (place 0) would get the key 0.
    explicit RowSketch(uint64_t place) : key_(Mix(place + kGolden)) {}
    template <typename T> void operator()(const char*, const T& v) {
        // Field indices start at 1, which matches the numbering used by EntityFieldName,
        // GlobalName and Locate.
        ++field_;
        uint64_t h = Mix(Bits(v) ^ (key_ + field_ * kGolden));
        // If only the element at field f changes, and its hash moves by d, then sum_ moves by d
        // and fieldSum_ by f·d. SharedPlace recovers f from that ratio.
        sum_ += h;
        fieldSum_ += field_ * h;
    }
    uint64_t Sum() const { return sum_; }
    uint64_t FieldSum() const { return fieldSum_; }

  private:
    uint64_t key_;
    uint64_t field_ = 0;
    uint64_t sum_ = 0, fieldSum_ = 0;
};

constexpr uint64_t kGlobalsPlace = 0;
// Places 0 and 1 are never slot places, so the globals (place 0) cannot be mistaken for slot 0.
// Locate subtracts the 2 again.
uint64_t SlotPlace(int k) {
    return static_cast<uint64_t>(k + 2);
}

void AddRow(StateSketch& s, uint64_t place, const RowSketch& row) {
    s.sum += row.Sum();
    // The row's sum is weighted by its place, so a change confined to one row moves slotSum by
    // place times the change in sum. The globals, at place 0, add nothing to slotSum.
    s.slotSum += place * row.Sum();
    s.fieldSum += row.FieldSum();
}

// Sixteen lanes of multiply-accumulate over the pixels, two to a 64-bit word.
VELNOR_VECTOR_CLONES uint64_t HashWords(const uint64_t* words, size_t count) {
    // The sixteen accumulators are independent, so the loop can be vectorised. With count 35, the
    // loop covers 32 words, and the last 3 are mixed one at a time below.
    constexpr int kLanes = 16;
    uint64_t acc[kLanes] = {};
    size_t i = 0;
    for (; i + kLanes <= count; i += kLanes)
        for (int j = 0; j < kLanes; ++j) {
            // Each lane xors in its own constant, so equal words in different lanes add different
            // amounts to the result.
            uint64_t x = words[i + j] ^ (kGolden * static_cast<uint64_t>(j + 1));
            acc[j] += (x & 0xFFFFFFFFu) * (x >> 32) + words[i + j];
        }
    // The hash starts from the word count, so inputs of different lengths start from different
    // values.
    uint64_t h = count;
    for (; i < count; ++i) h = Mix(h ^ words[i]);
    for (uint64_t a : acc) h = Mix(h ^ a);
    return h;
}

uint64_t Fold(uint64_t running, uint64_t value) {
    // The running value is multiplied before the new value is added, so the same values folded in
    // another order give a different result.
    return Mix(running * kGolden + value);
}

// Names of the fields of a slot (place 1 up) and of the globals.
std::string EntityFieldName(uint64_t place) {
    // The fields of a default Entity are counted from 1. A place past the last field returns an
    // empty name.
    uint64_t i = 0;
    std::string name;
    Entity e;
    ForEachField(e, [&](const char* n, const auto&) {
        if (++i == place) name = n;
    });
    return name;
}
std::string GlobalName(const Game& g, uint64_t place) {
    uint64_t i = 0;
    std::string name;
    ForEachStateGlobal(g, [&](const char* n, const auto&) {
        if (++i == place) name = n;
    });
    return name;
}

// Solves dOther = x * dSum modulo 2^bits for the one x below limit, as when every element that
// differs has the same place x. Nothing when there is none, or when the low bits of dSum
// leave too few to tell.
std::optional<uint32_t> SharedPlace(uint32_t dSum, uint32_t dOther, int bits, uint32_t limit) {
    const uint32_t mask = (1u << bits) - 1;
    dSum &= mask;
    dOther &= mask;
    // A dSum of 0 modulo 2^bits says nothing about the place.
    if (dSum == 0) return std::nullopt;
    int shift = std::countr_zero(dSum);
    int m = bits - shift;
    // x is fixed only modulo 2^m. The rule 2^m ≥ 16·limit means an unrelated dOther lands below
    // limit at most one time in 16.
    if ((1u << m) < limit * 16u) return std::nullopt;
    // dOther must have the same low zero bits as dSum, or no x solves the equation.
    if (dOther & ((1u << shift) - 1)) return std::nullopt;
    uint32_t u = dSum >> shift, v = dOther >> shift;
    uint32_t inverse = u; // Newton's steps double the correct low bits each time
    // An odd u is its own inverse modulo 8. Five doublings take 3 correct bits past 32. Example:
    // bits 8, limit 8, dSum 6, dOther 18 give shift 1, u 3, v 9 and an inverse of 43 modulo 128,
    // so x = 9·43 mod 128 = 3.
    for (int i = 0; i < 5; ++i) inverse *= 2 - u * inverse;
    uint32_t x = (v * inverse) & ((1u << m) - 1);
    return x < limit ? std::optional<uint32_t>(x) : std::nullopt;
}

// bits must be below 64.
uint32_t Low(uint64_t v, int bits) {
    return static_cast<uint32_t>(v & ((uint64_t{1} << bits) - 1));
}

std::string SlotLabel(const Game& g, int k) {
    const Entity& e = g.entities[k];
    return "slot " + std::to_string(k) + " (" + (e.active ? KindName(e.kind) : "free now") + ")";
}

// The slot and field of the elements that differ, as far as the trace tells them.
std::string Locate(const PassTrace& expected, const PassTrace& actual, const Game& g) {
    // The subtraction wraps, which matches the sums: they wrap modulo 2^64, and the trace keeps
    // only their low bits.
    uint32_t dSum = actual.sum - expected.sum;
    auto slot = SharedPlace(dSum, actual.slotSum - expected.slotSum, PassTrace::kSlotBits,
                            static_cast<uint32_t>(SlotPlace(kLastSlot) + 1));
    int globals = 0;
    // One field limit serves both kinds of row: the larger of the global count and the 33 entity
    // fields.
    ForEachStateGlobal(g, [&](const char*, const auto&) { ++globals; });
    auto field = SharedPlace(dSum, actual.fieldSum - expected.fieldSum, PassTrace::kFieldBits,
                             static_cast<uint32_t>(std::max(globals, 33) + 1));
    if (slot && *slot == kGlobalsPlace) {
        if (field && *field >= 1) return "the global " + GlobalName(g, *field);
        return "several globals";
    }
    if (slot && *slot >= 1) {
        std::string where = SlotLabel(g, static_cast<int>(*slot) - 2);
        if (field && *field >= 1 && *field <= 33)
            return where + ", field " + EntityFieldName(*field);
        return where + ", several fields";
    }
    if (field && *field >= 1 && *field <= 33)
        return "field " + EntityFieldName(*field) + " of several slots";
    return "several slots and fields";
}

} // namespace

uint64_t StateSketch::Digest() const {
    return Mix(sum ^ Mix(slotSum ^ Mix(fieldSum)));
}

StateSketch SketchState(const Game& g) {
    StateSketch s;
    RowSketch globals(kGlobalsPlace);
    ForEachStateGlobal(g, globals);
    AddRow(s, kGlobalsPlace, globals);
    for (int k = kFirstSlot; k <= kLastSlot; ++k) {
        const Entity& e = g.entities[k];
        // The first slot is hashed even when it is free. Every other free slot is left out, so its
        // leftover fields don't count.
        if (!e.active && k != kFirstSlot) continue;
        RowSketch row(SlotPlace(k));
        ForEachField(e, row);
        AddRow(s, SlotPlace(k), row);
    }
    return s;
}

uint64_t PictureHash(const Surface& picture) {
    const std::vector<uint32_t>& px = picture.Pixels();
    // Width and height go into the hash, so the same pixels laid out in another shape hash
    // differently.
    uint64_t h = Mix((static_cast<uint64_t>(picture.Width()) << 32) ^
                     static_cast<uint32_t>(picture.Height()));
    size_t words = px.size() / 2;
    h ^= HashWords(reinterpret_cast<const uint64_t*>(px.data()), words);
    // When the pixel count is odd, the last pixel is left over from the 64-bit words and is mixed
    // in alone.
    if (px.size() % 2) h = Mix(h ^ px.back());
    return Mix(h);
}

void RunningCheck::Frame(const Surface& picture) {
    // Only the last picture of a pass counts; a later call replaces the earlier hash.
    frame_ = PictureHash(picture);
}

void RunningCheck::Sound(std::string_view what, std::string_view text) {
    passSound_ = Fold(passSound_, Bits(what));
    passSound_ = Fold(passSound_, Bits(text));
}

PassTrace RunningCheck::EndPass(const Game& g) {
    StateSketch s = SketchState(g);
    // frame_ and passSound_ are reset below, so a pass with no picture or no sound folds in 0.
    digests_.state = Fold(digests_.state, s.Digest());
    digests_.pixels = Fold(digests_.pixels, frame_);
    digests_.sound = Fold(digests_.sound, passSound_);
    frame_ = 0;
    passSound_ = 0;
    // Only the low bits go into the trace, so Locate works modulo 2^kSlotBits and 2^kFieldBits.
    return {.sum = Low(s.sum, PassTrace::kSumBits),
            .slotSum = Low(s.slotSum, PassTrace::kSlotBits),
            .fieldSum = Low(s.fieldSum, PassTrace::kFieldBits),
            .pixels = static_cast<uint8_t>(Low(digests_.pixels, PassTrace::kTagBits)),
            .sound = static_cast<uint8_t>(Low(digests_.sound, PassTrace::kTagBits))};
}

std::string Difference::Describe() const {
    std::string what;
    for (auto [differs, name] : {std::pair{state, "state"}, {pixels, "pixels"}, {sound, "sound"}})
        if (differs) what += (what.empty() ? "" : ", ") + std::string(name);
    // CompareTrace sets lastMatch to pass − 1, which always gives the single-pass wording.
    std::string when = lastMatch + 1 >= pass ? "pass " + std::to_string(pass) + " differs"
                                             : "passes " + std::to_string(lastMatch + 1) + " to " +
                                                   std::to_string(pass) + " differ";
    return when + " in " + what + (where.empty() ? "" : ": " + where);
}

std::optional<Difference> CompareTrace(int64_t pass, const PassTrace& expected,
                                       const PassTrace& actual, const Game& g) {
    if (expected == actual) return std::nullopt;
    Difference d;
    d.pass = pass;
    d.lastMatch = pass - 1;
    // The state differs when any of the three sketch sums differs. The pixel and sound tags only
    // flag a difference and are never located.
    d.state = expected.sum != actual.sum || expected.slotSum != actual.slotSum ||
              expected.fieldSum != actual.fieldSum;
    d.pixels = expected.pixels != actual.pixels;
    d.sound = expected.sound != actual.sound;
    if (d.state) d.where = Locate(expected, actual, g);
    return d;
}

std::string ScreenName(const Game& g) {
    if (g.StageId == "99") return "select";
    if (g.StageId != "0" && g.StageId != "1") return "stage" + g.StageId;
    // The first active game-over or title-menu slot decides the screen; for the title menu, its vy
    // selects it. For example, vy 5 gives "option".
    for (int k = 1; k <= kLastSlot; ++k) {
        const Entity& e = g.entities[k];
        if (!e.active) continue;
        if (e.kind == kKindGameOver) return "over";
        if (e.kind != kKindTitleMenu) continue;
        if (e.vy == 0) return "title";
        if (e.vy >= 1 && e.vy <= 3) return "menu";
        if (e.vy >= 4 && e.vy <= 8) return "option";
        return "closing";
    }
    return g.StageId == "1" ? "play" : "title";
}

} // namespace velnor
