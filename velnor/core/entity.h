// The entity record and the fixed table of slots −1..1500 that holds everything on screen.
#pragma once

#include "common/errors.h"
#include "trail.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

namespace velnor {

// Each of the 33 fields of an entity once, in their documented order: the type in the table,
// the name, and for the 28 that SpawnEntity takes, their type as a spawn argument (DERIVED
// fields are set by SpawnEntity itself). Several behaviours are exact only in single precision
// (realA..realC) or in double precision, so the types matter.
#define VELNOR_ENTITY_FIELDS(ARG, DERIVED)                                                         \
    ARG(bool, active, bool)                                                                        \
    ARG(double, hp, int32_t)                                                                       \
    ARG(int32_t, points, int32_t)                                                                  \
    ARG(int32_t, anim, int32_t)                                                                    \
    ARG(bool, animLoop, bool)                                                                      \
    ARG(int32_t, frame, int32_t)                                                                   \
    ARG(int32_t, tick, int32_t)                                                                    \
    ARG(bool, hurtsPlayer, bool)                                                                   \
    ARG(bool, hittable, bool)                                                                      \
    ARG(int32_t, kind, int32_t)                                                                    \
    ARG(int32_t, variant, int32_t)                                                                 \
    ARG(double, x, double)                                                                         \
    ARG(double, y, double)                                                                         \
    DERIVED(int32_t, hitW)                                                                         \
    DERIVED(int32_t, hitH)                                                                         \
    DERIVED(int32_t, age)                                                                          \
    DERIVED(int32_t, bonusBase)                                                                    \
    ARG(double, vx, double)                                                                        \
    ARG(double, vy, double)                                                                        \
    ARG(double, param, double)                                                                     \
    ARG(float, realA, float)                                                                       \
    ARG(float, realB, float)                                                                       \
    ARG(float, realC, float)                                                                       \
    ARG(std::string, textA, std::string)                                                           \
    ARG(std::string, textB, std::string)                                                           \
    ARG(std::string, textC, std::string)                                                           \
    ARG(int32_t, intA, int32_t)                                                                    \
    ARG(int32_t, intB, int32_t)                                                                    \
    ARG(int32_t, intC, int32_t)                                                                    \
    ARG(int32_t, intD, int32_t)                                                                    \
    ARG(int32_t, intE, int32_t)                                                                    \
    ARG(int32_t, intF, int32_t)                                                                    \
    DERIVED(int32_t, flash)

// One object of the game.
struct Entity {
#define VELNOR_MEMBER(type, name, ...) type name{};
    VELNOR_ENTITY_FIELDS(VELNOR_MEMBER, VELNOR_MEMBER)
#undef VELNOR_MEMBER
};

// Calls v(name, field) for each of the 33 fields in order.
template <typename E, typename Visitor> void ForEachField(E& e, Visitor&& v) {
#define VELNOR_VISIT(type, name, ...) v(#name, e.name);
    VELNOR_ENTITY_FIELDS(VELNOR_VISIT, VELNOR_VISIT)
#undef VELNOR_VISIT
}

constexpr int kFirstSlot = -1; // absorbs writes aimed at a spawn that found no slot
constexpr int kPlayerSlot = 0;
constexpr int kLastSlot = 1500;
// Bytes of text a slot holds without a new allocation: the longest it keeps is a trail.
constexpr size_t kTextRoom = kTrailChars;

// Slots −1..1500, all reached through one checked accessor so that −1 is a real slot.
//
// The pass walks only the slots that may be live instead of every record: the table keeps a bit
// for each slot that may be active, and one for each that may be active and hittable. A slot
// becomes active or hittable only by a spawn, which sets the bits (Spawned); a walk that meets
// a bit whose slot has since been freed clears it.
class EntityTable {
  public:
    EntityTable();

    Entity& operator[](int k) { return slots_[Index(k)]; }
    const Entity& operator[](int k) const { return slots_[Index(k)]; }

    // Slot k was just spawned into.
    void Spawned(int k);
    // The first active slot after k, or kLastSlot + 1 when there is none.
    int NextActive(int k) {
        return Next(slots_, live_, k, [](const Entity& e) { return e.active; });
    }
    // The same for a reader that leaves the table as it is: a freed slot is passed over and
    // keeps its bit.
    int NextActive(int k) const {
        return Next(slots_, live_, k, [](const Entity& e) { return e.active; });
    }
    // The first active hittable slot from k on, or kLastSlot + 1 when there is none.
    int NextHittable(int k) {
        return Next(slots_, hittable_, k - 1,
                    [](const Entity& e) { return e.active && e.hittable; });
    }

  private:
    static constexpr size_t kSlots = kLastSlot - kFirstSlot + 1;
    using Bits = std::array<uint64_t, (kSlots + 63) / 64>;

    static size_t Index(int k) {
        if (k < kFirstSlot || k > kLastSlot)
            throw GameError("entity slot " + std::to_string(k) + " is outside -1..1500");
        return static_cast<size_t>(k - kFirstSlot);
    }
    using Slots = std::array<Entity, kSlots>;
    // Walks the bits from k; a walk that may change the table forgets the bits of freed slots.
    template <typename SlotsT, typename BitsT, typename Alive>
    static int Next(SlotsT& slots, BitsT& bits, int k, Alive alive);

    Slots slots_{};
    Bits live_{}, hittable_{};
};

// Every slot has room for the longest text a behaviour keeps in it (a lightning trail), so
// that texts written during play reuse it: spawning copies into it, it never shrinks.
inline EntityTable::EntityTable() {
    for (Entity& e : slots_) e.textA.reserve(kTextRoom);
}

inline void EntityTable::Spawned(int k) {
    const size_t i = Index(k);
    live_[i / 64] |= uint64_t{1} << (i % 64);
    if (slots_[i].hittable) hittable_[i / 64] |= uint64_t{1} << (i % 64);
}

template <typename SlotsT, typename BitsT, typename Alive>
int EntityTable::Next(SlotsT& slots, BitsT& bits, int k, Alive alive) {
    if (k >= kLastSlot) return kLastSlot + 1;
    size_t i = Index(std::max(k, kFirstSlot - 1) + 1);
    size_t w = i / 64;
    uint64_t word = bits[w] & (~uint64_t{0} << (i % 64));
    for (;;) {
        while (word == 0) {
            if (++w == bits.size()) return kLastSlot + 1;
            word = bits[w];
        }
        const size_t found = w * 64 + static_cast<size_t>(std::countr_zero(word));
        if (alive(slots[found])) return static_cast<int>(found) + kFirstSlot;
        if constexpr (!std::is_const_v<BitsT>)
            bits[w] &= ~(uint64_t{1} << (found % 64)); // freed since: forget it
        word &= word - 1;
    }
}

} // namespace velnor
