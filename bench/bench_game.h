// A game on the shipped data for the benchmarks: the stored replay, quiet services, a frame.
#pragma once

#include "quiet_game.h"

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

// A quiet game fed the stored replay of stage-1 play.
struct BenchGame : QuietGame {
    BenchGame(int scale, const std::string& stage) : QuietGame(scale, stage, StageOneReplay()) {}
};

// Sets the counter that shows a benchmark's time per pass as a share of one frame.
void ReportFrameShare(benchmark::State& state, double passesPerIteration);

} // namespace velnor::bench
