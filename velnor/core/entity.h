// The entity record and the fixed table of slots −1..1500 that holds everything on screen.
#pragma once

#include "errors.h"

#include <array>
#include <cstdint>
#include <string>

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

// Slots −1..1500, all reached through one checked accessor so that −1 is a real slot.
class EntityTable {
  public:
    Entity& operator[](int k) { return slots_[Index(k)]; }
    const Entity& operator[](int k) const { return slots_[Index(k)]; }

  private:
    static size_t Index(int k) {
        if (k < kFirstSlot || k > kLastSlot)
            throw GameError("entity slot " + std::to_string(k) + " is outside -1..1500");
        return static_cast<size_t>(k - kFirstSlot);
    }
    std::array<Entity, kLastSlot - kFirstSlot + 1> slots_{};
};

} // namespace velnor
