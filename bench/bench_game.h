// A game on the shipped data for the benchmarks: the stored replay, quiet services, a frame.
#pragma once

#include "game/headless.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace velnor::bench {

// One frame at 61 passes a second, the yardstick every figure is printed against.
constexpr double kFrameSeconds = 1.0 / 61;

// The stored replay of stage-1 play (bench/replays/stage1.txt), one input record per pass.
const std::vector<InputRecord>& StageOneReplay();
std::string ReplayPath();

// Headless services that present and sound nothing, as a window that takes no time would:
// the figures are the game's own passes.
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

// A game started on the shipped data at the given drawing scale, activated on `stage`.
struct BenchGame {
    std::unique_ptr<Game> owned = std::make_unique<Game>();
    Game& g = *owned;
    QuietServices services{g};
    std::unique_ptr<Font> font;

    BenchGame(int scale, const std::string& stage);
    // Runs passes until g.passNumber reaches `pass`.
    void RunTo(int64_t pass);
};

// Sets the counter that shows a benchmark's time per pass as a share of one frame.
void ReportFrameShare(benchmark::State& state, double passesPerIteration);

} // namespace velnor::bench
