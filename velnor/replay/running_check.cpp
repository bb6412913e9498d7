// The running check of a run: state, picture and sound folded pass by pass, and the trace
// entries that name the slot and field where two runs part ways.
#include "replay/running_check.h"

#include "common/errors.h"
#include "core/kind_ids.h"
#include "game/kinds.h"
#include "replay/bit_mix.h"
#include "replay/picture_hash.h"
#include "replay/state_dump.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

// The state sketch runs every pass; let the compiler use the widest vector unit the machine
// has. Every variant computes the same value.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define VELNOR_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define VELNOR_VECTOR_CLONES
#endif

namespace velnor {

namespace {

constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;

// The hash of one element of the state: bijective, so that any change of a value changes it.
constexpr uint32_t Spread(uint32_t value, uint32_t key) {
    uint32_t h = (value ^ key) * 0x9E3779B1u;
    return h ^ (h >> 16);
}

// A global's value as 32 bits: every bit of it counts.
uint32_t Word(uint64_t bits) {
    return static_cast<uint32_t>(bits) ^ Spread(static_cast<uint32_t>(bits >> 32), 0x9E3779B9u);
}
uint32_t Word(bool v) {
    return v ? 1 : 0;
}
uint32_t Word(int16_t v) {
    return static_cast<uint16_t>(v);
}
uint32_t Word(int32_t v) {
    return static_cast<uint32_t>(v);
}
uint32_t Word(float v) {
    return std::bit_cast<uint32_t>(v);
}
uint32_t Word(double v) {
    return Word(std::bit_cast<uint64_t>(v));
}
// A text as two words from loads that cover every character (they overlap below 16
// characters; a longer text folds its first characters into the first word).
[[gnu::always_inline]] inline void TextLoads(std::string_view s, uint64_t& a, uint64_t& b) {
    const char* p = s.data();
    const size_t n = s.size();
    a = b = 0;
    if (n > 16) {
        for (size_t i = 0; i + 8 < n; i += 8) { // eight characters a step
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            a = (a ^ w) * 0x9E3779B97F4A7C15ull;
        }
        std::memcpy(&b, p + n - 8, 8);
    } else if (n >= 8) {
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + n - 8, 8);
    } else if (n >= 4) {
        uint32_t x, y;
        std::memcpy(&x, p, 4);
        std::memcpy(&y, p + n - 4, 4);
        a = x;
        b = y;
    } else if (n > 0) {
        a = static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[n / 2]) << 8 |
            static_cast<uint8_t>(p[n - 1]) << 16;
    }
}

uint32_t Word(std::string_view s) {
    uint64_t a, b;
    TextLoads(s, a, b);
    uint64_t x = a * 0x9E3779B97F4A7C15ull ^ (b + s.size()) * 0xC2B2AE3D27D4EB4Full;
    return Word(x ^ (x >> 29));
}
uint32_t Word(const std::array<uint8_t, 64>& bytes) {
    return Word(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
uint32_t Word(DrawMode m) {
    return static_cast<uint32_t>(m);
}

uint32_t LaneKey(uint32_t lane) {
    return Spread(Spread(lane, 0x7F4A7C15u), 0x2545F491u);
}

// The state that a pass carries into the next beyond the globals of the dump.
template <typename Visitor> void ForEachStateGlobal(const Game& g, Visitor&& v) {
    ForEachGlobal(g, v);
    v("combatType", g.play.loadout.combatType);
    v("weapon", g.play.loadout.weapon);
    v("option", g.play.loadout.option);
    v("BombButton", g.stored.BombButton);
    v("ReloadStage", g.play.ReloadStage);
    v("LineIndex", g.play.LineIndex);
    v("HudShift", g.play.HudShift);
    v("BannerBlink", g.play.bannerBlink);
    v("BannerColour", g.play.bannerColour);
    v("NoSE", g.play.effectsOff);
    v("InputX", g.play.InputX);
    v("InputY", g.play.InputY);
    v("InputButtons", g.play.InputButtons);
    v("SettingsBytes", g.stored.SettingsBytes);
    v("penWidth", g.assets.canvas.penWidth);
    v("drawMode", g.assets.canvas.drawMode);
    v("fontSize", g.assets.canvas.fontSize);
    v("italic", g.assets.canvas.italic);
}

// A slot is hashed straight from its bytes: one 32-bit lane per word of the entity, masked to
// the bytes of the field that word holds, so padding never counts. A field that shares its
// word with the one before, and the text fields, are elements of their own. The lanes come in
// four blocks of sixteen words; the last block ends where the entity does, and the words it
// shares with the block before are off in it.
constexpr int kLanes = 64;
constexpr int kLastBlock = 48; // the first lane of the last block
constexpr int kWords = sizeof(Entity) / 4;
static_assert(sizeof(Entity) % 4 == 0 && kWords > kLastBlock && kWords <= kLanes,
              "an entity must fill the last of the four blocks of sixteen words: change kLanes");

constexpr int LaneOfWord(int word) {
    return word < kLastBlock ? word : word + (kLanes - kWords);
}

// Elements of their own, sixteen more lanes: a text field takes five (its length and the
// words of the two loads that cover its characters), a field sharing a word one.
constexpr int kOwnLanes = 16;
constexpr int kTextLanes = 5;

struct Lanes {
    alignas(64) uint32_t mask[kLanes] = {};
    alignas(64) uint32_t key[kLanes] = {};
    uint32_t place[kLanes] = {};
    alignas(64) uint32_t ownKey[kOwnLanes] = {};
    uint32_t ownPlace[kOwnLanes] = {};
    uint32_t ownMask[kOwnLanes] = {};
    int ownWord[kOwnLanes] = {}; // the shared word a field reads
    int textLane[3] = {};        // the first own lane of textA, textB, textC
    int owns = 0;
    int texts = 0;
};

int AddOwn(Lanes& t, uint32_t place, int lanes) {
    if (t.owns + lanes > kOwnLanes) throw GameError("the entity has more fields than lanes");
    for (int i = t.owns; i < t.owns + lanes; ++i) {
        t.ownPlace[i] = place;
        t.ownKey[i] = LaneKey(kLanes + static_cast<uint32_t>(i));
    }
    t.owns += lanes;
    return t.owns - lanes;
}

template <typename Field> void AddField(Lanes& t, uint32_t place, size_t offset, const Field&) {
    if constexpr (std::is_same_v<Field, std::string>) {
        t.textLane[t.texts++] = AddOwn(t, place, kTextLanes);
    } else {
        for (size_t byte = offset; byte < offset + sizeof(Field); ++byte) {
            int word = static_cast<int>(byte / 4);
            int lane = LaneOfWord(word);
            uint32_t bits = 0xFFu << (8 * (byte % 4));
            if (t.place[lane] == 0 || t.place[lane] == place) {
                t.place[lane] = place;
                t.mask[lane] |= bits;
                continue;
            }
            if (t.owns == 0 || t.ownPlace[t.owns - 1] != place)
                t.ownWord[AddOwn(t, place, 1)] = word;
            t.ownMask[t.owns - 1] |= bits;
        }
    }
}

const Lanes& EntityLanes() {
    static const Lanes lanes = [] {
        Lanes t;
        static const Entity probe{};
        uint32_t place = 0;
        ForEachField(probe, [&](const char*, const auto& field) {
            size_t offset = static_cast<size_t>(reinterpret_cast<const char*>(&field) -
                                                reinterpret_cast<const char*>(&probe));
            AddField(t, ++place, offset, field);
        });
        for (int i = 0; i < kLanes; ++i) {
            t.key[i] = LaneKey(static_cast<uint32_t>(i));
        }
        return t;
    }();
    return lanes;
}

// A text as five lanes: its length and the two words of TextLoads.
[[gnu::always_inline]] inline void TextLanes(const std::string& s, uint32_t* lanes) {
    uint64_t a, b;
    TextLoads(s, a, b);
    lanes[0] = static_cast<uint32_t>(s.size());
    lanes[1] = static_cast<uint32_t>(a);
    lanes[2] = static_cast<uint32_t>(a >> 32);
    lanes[3] = static_cast<uint32_t>(b);
    lanes[4] = static_cast<uint32_t>(b >> 32);
}

// The values of a slot's elements of their own.
void OwnValues(const Entity& e, const Lanes& t, uint32_t* values) {
    TextLanes(e.textA, values + t.textLane[0]);
    TextLanes(e.textB, values + t.textLane[1]);
    TextLanes(e.textC, values + t.textLane[2]);
    for (int i = 3 * kTextLanes; i < t.owns; ++i) {
        std::memcpy(&values[i], reinterpret_cast<const char*>(&e) + 4 * t.ownWord[i], 4);
        values[i] &= t.ownMask[i];
    }
}

// Sixteen lanes at once; the compiler picks the vector unit.
using Block = uint32_t __attribute__((vector_size(64)));

// The sums over some live slots (table[live[n]], of place live[n] + 1, with own[n] the values
// of its elements of their own): each lane's element hashes, and all hashes times the place.
struct LaneSums {
    uint32_t words[kLanes] = {};
    uint32_t own[kOwnLanes] = {};
    uint32_t slotSum = 0;
};

VELNOR_VECTOR_CLONES void FoldSlots(const Entity* table, const uint16_t* live,
                                    const uint32_t (*own)[kOwnLanes], int count, const Lanes& t,
                                    LaneSums& out) {
    const Block* mask = reinterpret_cast<const Block*>(t.mask);
    const Block* key = reinterpret_cast<const Block*>(t.key);
    const Block ownKey = *reinterpret_cast<const Block*>(t.ownKey);
    Block sums[4] = {}, ownSums = {}, slotSums = {};
    for (int n = 0; n < count; ++n) {
        // Four whole blocks of the entity's bytes, the last one ending with the entity.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&table[live[n]]);
        Block row;
        std::memcpy(&row, own[n], sizeof row);
        row = (row ^ ownKey) * 0x9E3779B1u;
        row ^= row >> 16;
        ownSums += row;
        for (int k = 0; k < 4; ++k) {
            Block h;
            std::memcpy(&h, bytes + (k < 3 ? 64 * k : sizeof(Entity) - 64), sizeof h);
            // Spread, sixteen lanes at once. A lane that is off hashes its key alone: the same
            // for every live slot.
            h = ((h & mask[k]) ^ key[k]) * 0x9E3779B1u;
            h ^= h >> 16;
            sums[k] += h;
            row += h;
        }
        slotSums += row * (live[n] + 1u);
    }
    for (int i = 0; i < 16; ++i) {
        for (int k = 0; k < 4; ++k) out.words[16 * k + i] += sums[k][i];
        out.own[i] += ownSums[i];
        out.slotSum += slotSums[i];
    }
}

constexpr uint32_t kGlobalsPlace = 0;
uint32_t SlotPlace(int k) {
    return static_cast<uint32_t>(k + 2);
}

uint64_t TextHash(std::string_view s) {
    uint64_t h = 14695981039346656037ull ^ s.size();
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

uint64_t Fold(uint64_t running, uint64_t value) {
    return Mix(running * kGolden + value);
}

// Names of the fields of a slot (place 1 up) and of the globals.
std::string EntityFieldName(uint64_t place) {
    uint64_t i = 0;
    const char* name = "";
    static const Entity probe{};
    ForEachField(probe, [&](const char* n, const auto&) {
        if (++i == place) name = n;
    });
    return name;
}
std::string GlobalName(const Game& g, uint64_t place) {
    uint64_t i = 0;
    const char* name = "";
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
    if (dSum == 0) return std::nullopt;
    int shift = std::countr_zero(dSum);
    int m = bits - shift;
    if ((1u << m) < limit * 16u) return std::nullopt;
    if (dOther & ((1u << shift) - 1)) return std::nullopt;
    uint32_t u = dSum >> shift, v = dOther >> shift;
    uint32_t inverse = u; // Newton's steps double the correct low bits each time
    for (int i = 0; i < 5; ++i) inverse *= 2 - u * inverse;
    uint32_t x = (v * inverse) & ((1u << m) - 1);
    return x < limit ? std::optional<uint32_t>(x) : std::nullopt;
}

uint32_t Low(uint64_t v, int bits) {
    return static_cast<uint32_t>(v & ((uint64_t{1} << bits) - 1));
}

std::string SlotLabel(const Game& g, int k) {
    const Entity& e = g.play.entities[k];
    return "slot " + std::to_string(k) + " (" + (e.active ? KindName(e.kind) : "free now") + ")";
}

// The slot and field of the elements that differ, as far as the trace tells them.
std::string Locate(const PassTrace& expected, const PassTrace& actual, const Game& g) {
    uint32_t dSum = actual.sum - expected.sum;
    auto slot = SharedPlace(dSum, actual.slotSum - expected.slotSum, PassTrace::kSlotBits,
                            static_cast<uint32_t>(SlotPlace(kLastSlot) + 1));
    int globals = 0;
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
    uint32_t sum = 0, fieldSum = 0, globalPlace = 0;
    ForEachStateGlobal(g, [&](const char*, const auto& v) {
        uint32_t h = Spread(Word(v), LaneKey(2 * kLanes + ++globalPlace));
        sum += h;
        fieldSum += globalPlace * h;
    });
    const Lanes& t = EntityLanes();
    // The live slots, from the table's own list of them (it never touches a free one), go to
    // FoldSlots a batch at a time; slot -1 always counts.
    const Entity* table = &g.play.entities[kFirstSlot];
    constexpr int kBatch = 128;
    uint16_t live[kBatch];
    alignas(64) uint32_t own[kBatch][kOwnLanes] = {};
    LaneSums lanes;
    int count = 0;
    for (int k = kFirstSlot; k <= kLastSlot; k = g.play.entities.NextActive(k)) {
        const int i = k - kFirstSlot;
        live[count] = static_cast<uint16_t>(i);
        OwnValues(table[i], t, own[count++]);
        if (count == kBatch) {
            FoldSlots(table, live, own, count, t, lanes);
            count = 0;
        }
    }
    FoldSlots(table, live, own, count, t, lanes);
    for (int i = 0; i < kLanes; ++i) {
        sum += lanes.words[i];
        fieldSum += t.place[i] * lanes.words[i];
    }
    for (int i = 0; i < kOwnLanes; ++i) {
        sum += lanes.own[i];
        fieldSum += t.ownPlace[i] * lanes.own[i];
    }
    return {sum, lanes.slotSum, fieldSum};
}

void RunningCheck::Frame(const Surface& picture, bool fresh) {
    if (fresh || !lastFrame_) lastFrame_ = PictureHash(picture);
    frame_ = *lastFrame_;
}

void RunningCheck::Sound(std::string_view what, std::string_view text) {
    passSound_ = Fold(passSound_, TextHash(what));
    passSound_ = Fold(passSound_, TextHash(text));
}

PassTrace RunningCheck::EndPass(const Game& g) {
    StateSketch s = SketchState(g);
    digests_.state = Fold(digests_.state, s.Digest());
    digests_.pixels = Fold(digests_.pixels, frame_);
    digests_.sound = Fold(digests_.sound, passSound_);
    frame_ = 0;
    passSound_ = 0;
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
    d.state = expected.sum != actual.sum || expected.slotSum != actual.slotSum ||
              expected.fieldSum != actual.fieldSum;
    d.pixels = expected.pixels != actual.pixels;
    d.sound = expected.sound != actual.sound;
    if (d.state) d.where = Locate(expected, actual, g);
    return d;
}

std::string ScreenName(const Game& g) {
    if (g.play.StageId == "99") return "select";
    if (g.play.StageId != "0" && g.play.StageId != "1") return "stage" + g.play.StageId;
    // A recording names the screen every pass: the live slots only, in slot order.
    for (int k = g.play.entities.NextActive(0); k <= kLastSlot; k = g.play.entities.NextActive(k)) {
        const Entity& e = g.play.entities[k];
        if (e.kind == kKindGameOver) return "over";
        if (e.kind != kKindTitleMenu) continue;
        if (e.vy == 0) return "title";
        if (e.vy >= 1 && e.vy <= 3) return "menu";
        if (e.vy >= 4 && e.vy <= 8) return "option";
        return "closing";
    }
    return g.play.StageId == "1" ? "play" : "title";
}

} // namespace velnor
