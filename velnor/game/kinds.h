// The table of kinds: for every kind the game knows, its name and the behaviour its update runs.
#pragma once

#include "core/game.h"

#include <span>
#include <string>

namespace velnor {

using KindUpdate = void (*)(Game& g, int k);

struct KindInfo {
    int32_t kind;
    const char* name;
    KindUpdate update; // nullptr: deliberately inert, the common update alone runs
};

// Every known kind, in ascending order.
std::span<const KindInfo> KindTable();
// The row of a kind, or nullptr for a kind the game does not know (such kinds do nothing).
const KindInfo* FindKind(int32_t kind);
// "player shot", or "unknown kind 99".
std::string KindName(int32_t kind);

} // namespace velnor
