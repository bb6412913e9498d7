// Frame pacing as the window runs it: some work, then the wait for the next frame.
#include "bench_game.h"

#include "window/frame_pacer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace velnor;
using namespace velnor::bench;

namespace {

using Clock = std::chrono::steady_clock;

// About a millisecond of work, as a pass of play and its presentation take.
void Work() {
    const auto until = Clock::now() + std::chrono::microseconds(1000);
    while (Clock::now() < until) {
    }
}

// Five seconds of frames: the rate held, the 99th percentile of the frame intervals, and the
// passes run back to back (under half a frame after the one before), as catching up would.
void Pacing(benchmark::State& state) {
    constexpr int kFrames = 305;
    for (auto _ : state) {
        FramePacer pacer;
        std::vector<double> intervals;
        intervals.reserve(kFrames);
        auto last = Clock::now();
        const auto first = last;
        for (int i = 0; i < kFrames; ++i) {
            Work();
            pacer.Wait(1);
            const auto now = Clock::now();
            intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
        state.counters["back_to_back"] = static_cast<double>(
            std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms < 8.2; }));
        std::sort(intervals.begin(), intervals.end());
        const double seconds = std::chrono::duration<double>(last - first).count();
        state.counters["fps"] = kFrames / seconds;
        state.counters["p99_ms"] = intervals[intervals.size() * 99 / 100];
    }
}
BENCHMARK(Pacing)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
