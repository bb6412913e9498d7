// Cost of the running check: a stored scenario replayed headless, plain and checked pass by pass
// (state, picture and sound folded, the trace compared), with the checked run's share over the
// plain one.
#include "game/headless.h"
#include "platform/replay_files.h"
#include "platform/start_game.h"
#include "replay/replay_session.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace velnor;

namespace {

const ReplayFile& Scenario() {
    static const ReplayFile file = ReadReplay(VELNOR_REPLAYS "/destruction_arrow.rep");
    return file;
}

// The scenario's game, loaded and ready for its first pass.
struct Played {
    std::unique_ptr<Game> owned = std::make_unique<Game>();
    Game& g = *owned;
    HeadlessServices headless{g};
    ReplaySession session;
    std::unique_ptr<Font> font;
    explicit Played(bool check) : session(headless, Scenario(), {.compare = check}) {
        headless.logSound = false;
        headless.keepFrame = false;
        g.services = &session;
        LaunchChoices choices = session.PlayedChoices();
        font = StartGame(g, choices, {.data = VELNOR_DATA_DIR});
        session.Begin(g);
    }
};

// The whole scenario per iteration; the start-up (pictures, font) is left out of the time.
void ReplayScenario(benchmark::State& state, bool check) {
    for (auto _ : state) {
        state.PauseTiming();
        auto played = std::make_unique<Played>(check);
        state.ResumeTiming();
        played->session.RunPasses(played->g, Scenario().passes);
        state.PauseTiming();
        if (check && played->session.FirstDifference()) {
            state.SkipWithError("the scenario does not match: re-record it (make regolden)");
            break;
        }
        played.reset();
        state.ResumeTiming();
    }
    state.counters["passes"] = static_cast<double>(Scenario().passes);
}

// The check's two parts on their own, at a busy moment of the scenario.
const Game& BusyGame() {
    static const std::unique_ptr<Played> played = [] {
        auto p = std::make_unique<Played>(false);
        p->session.RunPasses(p->g, 3000);
        return p;
    }();
    return played->g;
}

void StateSketchOfABusyPass(benchmark::State& state) {
    const Game& g = BusyGame();
    for (auto _ : state) benchmark::DoNotOptimize(SketchState(g));
    int live = 0;
    for (int k = 0; k <= kLastSlot; ++k) live += g.play.entities[k].active;
    state.counters["live slots"] = live;
}

void PictureHashOfAFrame(benchmark::State& state) {
    const Surface& frame = BusyGame().assets.canvas.surface;
    for (auto _ : state) benchmark::DoNotOptimize(PictureHash(frame));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.Pixels().size() * 4));
}

BENCHMARK(StateSketchOfABusyPass);
BENCHMARK(PictureHashOfAFrame);
BENCHMARK_CAPTURE(ReplayScenario, plain, false)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(1);
BENCHMARK_CAPTURE(ReplayScenario, checked, true)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->Iterations(1);

// The usual console output, plus the fastest run of each kind (in processor time) for the
// ratio: on a shared machine the fastest run is the one least disturbed.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            std::string kind =
                run.run_name.str().find("checked") != std::string::npos ? "checked" : "plain";
            double& best = fastest_[kind];
            double ms = run.GetAdjustedCPUTime();
            best = best == 0 ? ms : std::min(best, ms);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        double plain = fastest_["plain"], checked = fastest_["checked"];
        double passes = static_cast<double>(Scenario().passes);
        if (plain > 0 && checked > 0)
            std::printf("\n%.0f passes: plain %.1f ms (%.1f us a pass), checked %.1f ms (%.1f us a "
                        "pass): the check costs %+.1f %%\n",
                        passes, plain, 1000 * plain / passes, checked, 1000 * checked / passes,
                        100 * (checked / plain - 1));
    }

  private:
    std::map<std::string, double> fastest_;
};

} // namespace

int main(int argc, char** argv) {
    // Plain and checked runs take turns, so that a busy spell of the machine hits both.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
