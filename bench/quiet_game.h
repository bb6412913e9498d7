// A game on the shipped data with quiet services: what the benchmarks time and the allocation
// test counts.
#pragma once

#include "game/headless.h"
#include "game/main_loop.h"
#include "platform/start_game.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velnor {

// Headless services that present and sound nothing, as a window that takes no time would: the
// figures are the game's own passes, and no log grows with the run.
class QuietServices : public HeadlessServices {
  public:
    using HeadlessServices::HeadlessServices;
    bool Present(const Surface&) override { return true; }
    void SetChannelText(int, std::string_view) override {}
    void StartChannelProgram(int) override {}
    void PlayWave(std::string_view, bool) override {}
    void PlayMusic(std::string_view) override {}
    void DisableMusic() override {}
    void PauseMusic() override {}
};

// A game started on the shipped data at the given drawing scale, activated on `stage`, with one
// input record per pass.
struct QuietGame {
    std::unique_ptr<Game> owned = std::make_unique<Game>();
    Game& g = *owned;
    QuietServices services{g};
    std::unique_ptr<Font> font;

    QuietGame(int scale, const std::string& stage, std::vector<InputRecord> inputs) {
        g.services = &services;
        services.inputs = std::move(inputs);
        font = StartGame(g, {.GameScreenSize = scale}, {.data = VELNOR_DATA_DIR});
        g.play.StageId = stage;
        ActivateMainLoop(g);
    }
    // Runs passes until g.play.passNumber reaches `pass`.
    void RunTo(int64_t pass) {
        while (g.play.passNumber < pass) RunPass(g);
    }
};

} // namespace velnor
