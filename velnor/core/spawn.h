// Creating and finding entities: FindFreeSlot, SpawnEntity, SpawnPlayer, FindHit.
#pragma once

#include "game.h"

#include <string>
#include <type_traits>

namespace velnor {

// A spawn argument left out is 0, or the text "0".
template <typename T> T SpawnDefault() {
    if constexpr (std::is_same_v<T, std::string>)
        return "0";
    else
        return T{};
}

// The 28 values SpawnEntity stores, in their documented order. Designated initialisers must
// follow this order.
struct SpawnArgs {
#define VELNOR_ARG(type, name, argType) argType name = SpawnDefault<argType>();
#define VELNOR_SKIP(type, name)
    VELNOR_ENTITY_FIELDS(VELNOR_ARG, VELNOR_SKIP)
#undef VELNOR_SKIP
#undef VELNOR_ARG
};

// Calls v(name, argument) for each of the 28 spawn arguments in order.
template <typename A, typename Visitor> void ForEachSpawnArg(A& a, Visitor&& v) {
#define VELNOR_VISIT(type, name, argType) v(#name, a.name);
#define VELNOR_SKIP(type, name)
    VELNOR_ENTITY_FIELDS(VELNOR_VISIT, VELNOR_SKIP)
#undef VELNOR_SKIP
#undef VELNOR_VISIT
}

// First free slot ≥ start; else, unless noRecycle, the first visible harmless effect to
// overwrite; else −1.
int FindFreeSlot(Game& g, int start, bool noRecycle);
// Overwrites the whole record of `slot`; slot −1 does nothing.
void SpawnEntity(Game& g, int slot, const SpawnArgs& a);
// The player ship into slot 0.
void SpawnPlayer(Game& g);
// First active hittable slot ≥ start whose box overlaps the box of `self`, else −1.
int FindHit(Game& g, int self, int start);

} // namespace velnor
