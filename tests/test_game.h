// A fresh Game for a test: animation table, small headless services, blank sheets.
#pragma once

#include "core/anim.h"
#include "game/headless.h"
#include "game/main_loop.h"
#include "game/startup.h"

#include <memory>

namespace velnor {

struct TestGame {
    std::unique_ptr<Game> owned = std::make_unique<Game>();
    Game& g = *owned;
    HeadlessServices services{g};

    explicit TestGame(int scale = 1) : TestGame(LaunchChoices{.GameScreenSize = scale}) {}
    // The launch choices are fixed at the load.
    explicit TestGame(const LaunchChoices& choices) {
        g.services = &services;
        g.assets.chip.Resize(1280, 1024, kBlack);
        g.assets.msk.Resize(1280, 1024, kWhite);
        LoadGame(g, choices);
    }
};

} // namespace velnor
