// The entity record and the fixed table of slots −1..1500 that holds everything on screen.
#pragma once

#include "errors.h"

#include <array>
#include <cstdint>
#include <string>

namespace velnor {

// One object of the game. The fields keep their documented order and types: several
// behaviours are exact only in single precision (realA..realC) or in double precision.
struct Entity {
    bool active = false;
    double hp = 0;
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
    int32_t hitW = 0;
    int32_t hitH = 0;
    int32_t age = 0;
    int32_t bonusBase = 0;
    double vx = 0;
    double vy = 0;
    double param = 0;
    float realA = 0;
    float realB = 0;
    float realC = 0;
    std::string textA;
    std::string textB;
    std::string textC;
    int32_t intA = 0;
    int32_t intB = 0;
    int32_t intC = 0;
    int32_t intD = 0;
    int32_t intE = 0;
    int32_t intF = 0;
    int32_t flash = 0;
};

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
