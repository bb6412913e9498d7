// Creating and finding entities: FindFreeSlot, SpawnEntity, SpawnPlayer, FindHit.
#pragma once

#include "game.h"

namespace velnor {

// The 28 values SpawnEntity stores, in their documented order. Designated initialisers must
// follow this order, and whatever a caller leaves out is 0 or the text "0".
struct SpawnArgs {
    bool active = false;
    int32_t hp = 0;
    int32_t points = 0;
    int32_t anim = 0;
    bool animLoop = false;
    int32_t frame = 0;
    int32_t tick = 0;
    bool hurtsPlayer = false;
    bool hittable = false;
    int32_t kind = 0;
    int32_t variant = 0;
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
    double param = 0;
    float realA = 0;
    float realB = 0;
    float realC = 0;
    std::string textA = "0";
    std::string textB = "0";
    std::string textC = "0";
    int32_t intA = 0;
    int32_t intB = 0;
    int32_t intC = 0;
    int32_t intD = 0;
    int32_t intE = 0;
    int32_t intF = 0;
};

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
