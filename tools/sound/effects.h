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
    double levelDb; // its loudest 100 ms against the small kill's
};

// Every effect of the game's catalogue, in its order.
const std::vector<Effect>& Effects();
// An effect made ready to ship: brought to its level, peaks held below −1 dBFS,
// edges faded (a looping effect is left whole: its end runs into its start).
Mono Finish(const Effect& e);

// The small kill's loudest 100 ms (MomentaryLufs); every other effect is set against it. Low
// enough that four loud effects at once over the loudest music stay under full scale.
inline constexpr double kSmallKillLufs = -23.0;
// The highest peak any wave may reach.
inline constexpr double kPeakLimitDb = -1.2;

} // namespace snd
