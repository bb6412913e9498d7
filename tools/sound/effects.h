// The game's sound effects: one short wave per code, all in one bright arcade style.
#pragma once

#include "synth.h"

#include <string>
#include <vector>

namespace snd {

struct Effect {
    int code;         // played as "se" + at least two digits + ".wav"
    const char* what; // what it sounds for in the game
    bool loops;       // repeats seamlessly for as long as it is wanted
    Mono (*make)();
};

// Every effect the game asks for, channel codes and direct waves alike.
const std::vector<Effect>& Effects();
// An effect made ready to ship: its level matched to the others, peaks held below −1 dBFS,
// edges faded (a looping effect is left whole: its end runs into its start).
Mono Finish(const Effect& e);

// The level every effect is brought to, in the units of EffectLoudnessDb.
inline constexpr double kEffectLoudnessDb = -14.0;
// The highest peak any wave may reach.
inline constexpr double kPeakLimitDb = -1.2;

} // namespace snd
