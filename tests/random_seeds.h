// Seeds for the game's generator chosen so that the next draws come out as a test needs.
#pragma once

#include "core/gamemath.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace velnor {

// A seed from the stage seed's cycle whose next `count` draws satisfy `wanted`.
inline float SeedWhere(int count, const std::function<bool(const std::vector<float>&)>& wanted) {
    auto cycle = std::make_unique<Game>(), probe = std::make_unique<Game>();
    cycle->play.Seed = 0.3333f;
    std::vector<float> r;
    for (int i = 0; i < 2048; ++i) {
        probe->play.Seed = cycle->play.Seed;
        r.clear();
        for (int j = 0; j < count; ++j) r.push_back(NextRandom(*probe));
        if (wanted(r)) return cycle->play.Seed;
        NextRandom(*cycle);
    }
    ADD_FAILURE() << "no seed gives such draws";
    return 0.3333f;
}

// The next `count` draws from `seed`.
inline std::vector<float> DrawsFrom(float seed, int count) {
    auto probe = std::make_unique<Game>();
    probe->play.Seed = seed;
    std::vector<float> r;
    for (int j = 0; j < count; ++j) r.push_back(NextRandom(*probe));
    return r;
}

// The seed after `count` draws from `seed`.
inline float SeedAfter(float seed, int count) {
    auto probe = std::make_unique<Game>();
    probe->play.Seed = seed;
    for (int j = 0; j < count; ++j) NextRandom(*probe);
    return probe->play.Seed;
}

} // namespace velnor
