// The shared set-up of the benchmarks: the stored replay and games on the shipped data.
#include "bench_game.h"

#include "common/errors.h"
#include "platform/data_files.h"

#include <sstream>

namespace velnor::bench {

std::string ReplayPath() {
    return VELNOR_BENCH_DIR "/replays/stage1.txt";
}

const std::vector<InputRecord>& StageOneReplay() {
    static const std::vector<InputRecord> replay = [] {
        std::vector<InputRecord> out;
        std::istringstream lines(ReadFile(ReplayPath(), kInputFile));
        int x = 0, y = 0, b = 0;
        while (lines >> x >> y >> b)
            out.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), b});
        return out;
    }();
    return replay;
}

void ReportFrameShare(benchmark::State& state, double passesPerIteration) {
    // A rate counter divides by the measured time; inverted, it is time per (pass × frame).
    state.counters["frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * passesPerIteration * kFrameSeconds,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace velnor::bench
