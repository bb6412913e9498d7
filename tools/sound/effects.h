// The game's sound effects: one short wave per code, all in one bright arcade style.
#pragma once

#include "synth.h"
#include "common/sound_catalogue.h"

#include <string>
#include <vector>

namespace snd {

// An effect of the game's catalogue (its code, wave and purpose) and how it is made.
struct Effect {
    const velnor::sound::Effect* entry;
    Mono (*make)();
};

// Every effect of the game's catalogue, in its order.
const std::vector<Effect>& Effects();
// An effect made ready to ship: its level matched to the others, peaks held below −1 dBFS,
// edges faded (a looping effect is left whole: its end runs into its start).
Mono Finish(const Effect& e);

// The level every effect is brought to, in the units of EffectLoudnessDb.
inline constexpr double kEffectLoudnessDb = -14.0;
// The highest peak any wave may reach.
inline constexpr double kPeakLimitDb = -1.2;

} // namespace snd
