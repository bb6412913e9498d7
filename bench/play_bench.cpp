// Passes of the real game: stage-1 play from the stored replay, a full table, the stage start,
// the start-up, the status text and the map copy.
#include "alloc_counter.h"
#include "bench_game.h"

#include "core/anim.h"
#include "core/kind_ids.h"
#include "core/spawn.h"
#include "game/main_loop.h"
#include "game/status_display.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace velnor;
using namespace velnor::bench;

namespace {

// The replay's first passes are the quiet start of the stage; the figures come from the
// passes after them, with the waves at full strength.
constexpr int64_t kWarmUp = 1000;
constexpr int64_t kPlayed = 5000;

// Both drawing scales, five repetitions, figures in microseconds.
void AtBothScales(benchmark::internal::Benchmark* b) {
    b->ArgName("scale")->Arg(1)->Arg(2)->Repetitions(5)->DisplayAggregatesOnly(true);
    b->Unit(benchmark::kMicrosecond);
}

// A font whose glyph cache an earlier run of the whole replay has filled: the figures are for
// a game that has printed its texts before, as the window's is after its first minutes.
Font& WarmFont(int scale) {
    static std::map<int, std::unique_ptr<BenchGame>> warm;
    std::unique_ptr<BenchGame>& game = warm[scale];
    if (!game) {
        game = std::make_unique<BenchGame>(scale, "1");
        game->RunTo(kWarmUp + kPlayed);
    }
    return *game->font;
}

// One pass of stage-1 play: update and draw, as the window runs it.
void RealPlay(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    Font& font = WarmFont(scale);
    BenchGame game(scale, "1");
    game.g.assets.canvas.font = &font;
    game.RunTo(kWarmUp);
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = AllocationCount();
        RunPass(game.g);
        allocations += AllocationCount() - before;
    }
    if (!game.g.Player().active) state.SkipWithError("the ship died: the replay no longer fits");
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    ReportFrameShare(state, 1);
}
BENCHMARK(RealPlay)->Apply(AtBothScales)->Iterations(kPlayed);

// Every slot taken: 1,480 sprites in the three layers, 20 multiplier labels, the ship.
void FillTable(Game& g) {
    static constexpr int kRows[] = {2, 6, 9, 13, 15, 17, 18, 22, 27, 31, 35, 37, 88, 91, 96};
    for (int k = 1; k <= 1480; ++k) {
        const int layer = k % 3; // 0 enemies, 1 effects, 2 enemy shots
        double x = (k * 97) % 3000, y = (k * 53) % 2200;
        if (layer == 2 && y > 1200) y -= 1200; // enemy shots stay clear of the ship
        SpawnEntity(g, k,
                    {.active = true,
                     .hp = 1'000'000,
                     .points = 1,
                     .anim = kRows[k % std::size(kRows)],
                     .animLoop = true,
                     .frame = 1,
                     .tick = 1,
                     .hurtsPlayer = layer == 2,
                     .hittable = layer == 0,
                     .kind = kKindMover,
                     .x = x,
                     .y = y,
                     .textA = "5"});
    }
    for (int k = 1481; k <= kLastSlot; ++k) {
        SpawnEntity(g, k,
                    {.active = true,
                     .hp = 1'000'000'000,
                     .points = 1,
                     .frame = 1,
                     .tick = 1,
                     .kind = kKindMultiplierLabel,
                     .x = static_cast<double>((k * 151) % 2800),
                     .y = static_cast<double>((k * 89) % 2200),
                     .vx = 8,
                     .vy = 20,
                     .param = -2,
                     .textA = "x" + std::to_string(k % 90 + 10)});
    }
}

// The worst pass the table allows, at both scales. Movers creep; they are laid out afresh
// (untimed) before any leaves the screen.
void Stress(benchmark::State& state) {
    BenchGame game(static_cast<int>(state.range(0)), "1");
    game.g.assets.scripts[1].text = "stage,01,4000,0.5\r\nplayer\r\n";
    game.g.play.ReloadStage = true;
    game.RunTo(3);
    for (auto _ : state) {
        if (game.g.play.passNumber % 500 == 3) {
            state.PauseTiming();
            FillTable(game.g);
            state.ResumeTiming();
        }
        RunPass(game.g);
    }
    ReportFrameShare(state, 1);
}
BENCHMARK(Stress)->Apply(AtBothScales);

// The pass that starts a stage (the title, the selection, stage 1): the table freed, the script
// split, the map made ready. Its map was read when the game first showed it, as each is read
// once by the time its stage comes in play.
void StageStart(benchmark::State& state) {
    BenchGame game(static_cast<int>(state.range(0)), std::to_string(state.range(1)));
    game.RunTo(10);
    for (auto _ : state) {
        game.g.play.ReloadStage = true;
        RunPass(game.g);
    }
    ReportFrameShare(state, 1);
}
BENCHMARK(StageStart)
    ->ArgNames({"scale", "stage"})
    ->Args({2, 0})
    ->Args({2, 99})
    ->Args({2, 1})
    ->Iterations(10)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// From nothing to the first presented picture at double size: data, font, load, two passes.
void StartUp(benchmark::State& state) {
    for (auto _ : state) {
        BenchGame game(2, "0");
        game.RunTo(2);
        benchmark::DoNotOptimize(game.g.assets.canvas.surface.Pixels().data());
    }
    ReportFrameShare(state, 1);
}
BENCHMARK(StartUp)->Iterations(3)->Repetitions(3)->DisplayAggregatesOnly(true)->Unit(
    benchmark::kMillisecond);

// The status display over the map; with `changing`, the score differs every pass.
void StatusText(benchmark::State& state) {
    BenchGame game(static_cast<int>(state.range(0)), "1");
    game.RunTo(10);
    Game& g = game.g;
    for (auto _ : state) {
        if (state.range(1)) g.play.Score += 7;
        DrawStatusDisplay(g);
        benchmark::DoNotOptimize(g.assets.canvas.surface.Pixels().data());
    }
    ReportFrameShare(state, 1);
}
BENCHMARK(StatusText)
    ->ArgNames({"scale", "changing"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The visible map window copied onto the form, the scroll at another row each time as in play
// (at the same row, only the rows drawn on since are copied again).
void MapCopy(benchmark::State& state) {
    BenchGame game(static_cast<int>(state.range(0)), "1");
    game.RunTo(10);
    Game& g = game.g;
    g.play.SkipCounter = g.Choices().FrameSkip; // a presented pass
    bool other = false;
    for (auto _ : state) {
        g.play.ScrollPos = other ? 3001 : 3000;
        other = !other;
        DrawMap(g);
        benchmark::DoNotOptimize(g.assets.canvas.surface.Pixels().data());
    }
    ReportFrameShare(state, 1);
}
BENCHMARK(MapCopy)->Apply(AtBothScales);

} // namespace
