// A whole pass at 640×480 with the charge weapons' and deaths' real-time effects on screen:
// the sword's beam on a target, 20 lightning bolts and 40 rings, with the heap allocations
// the pass makes once warm.
#include "alloc_counter.h"
#include "bench_game.h"

#include "core/kind_ids.h"
#include "core/spawn.h"
#include "game/headless.h"
#include "game/main_loop.h"
#include "game/startup.h"
#include "player/beam.h"
#include "player/ship.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace velnor;

namespace {

// Sets up a game at double size with no data files read, optionally fills it with effects, and
// warms it with 8 passes. `owned` is declared before `g` and `services`, so both bind to a Game
// that already exists.
struct EffectsGame {
    std::unique_ptr<Game> owned = std::make_unique<Game>();
    Game& g = *owned;
    HeadlessServices services{g};

    explicit EffectsGame(bool effects) {
        g.services = &services;
        // The sheets are made here, a black picture and a white mask at 1280×1024, rather than
        // read from the shipped data.
        g.assets.chip.Resize(1280, 1024, kBlack);
        g.assets.msk.Resize(1280, 1024, kWhite);
        LoadGame(g, {.GameScreenSize = 2});
        g.assets.canvas.drawMode = DrawMode::Merge;
        SpawnPlayer(g);
        if (effects) AddEffects();
        // Warm: every effect has made its trail and its first circles.
        for (int i = 0; i < 8; ++i) RunPass(g);
    }

    void AddEffects() {
        // The sword held until its beam is up, and held on in every pass; a target above the ship.
        g.play.InputButtons = g.stored.ShotButton;
        // 31 ship updates with the shot button held bring the sword's beam up before any pass
        // runs. The 64 input records that follow all carry the same button, so later passes keep
        // it held.
        for (int i = 0; i < 31; ++i) UpdatePlayerShip(g, 0);
        services.inputs.assign(64, {0, 0, static_cast<int32_t>(g.stored.ShotButton)});
        // The beam's target sits in slot 1400 at x 1440, y 600. It is hittable and has 30000 hp.
        SpawnEntity(g, 1400,
                    {.active = true,
                     .hp = 30000,
                     .anim = 2,
                     .hittable = true,
                     .kind = kKindMover,
                     .x = 1440,
                     .y = 600});
        // The bolts take slots 1000 to 1019. Their x and vx step by 120, from 400 for bolt 0 to
        // 2680 for bolt 19.
        for (int i = 0; i < 20; ++i)
            SpawnEntity(g, 1000 + i,
                        {.active = true,
                         .hp = 15,
                         .points = 1,
                         .animLoop = true,
                         .frame = 1,
                         .tick = 1,
                         .kind = kKindLightningBolt,
                         .x = 400.0 + 120 * i,
                         .y = 150,
                         .vx = 400.0 + 120 * i,
                         .vy = 2000});
        // Expanding rings take slots 1100 to 1119 and blast rings take 1200 to 1219, 40 rings in
        // all. The expanding rings' realB alternates 0 and 1 with odd i.
        for (int i = 0; i < 20; ++i) {
            SpawnEntity(g, 1100 + i,
                        {.active = true,
                         .hp = 40,
                         .points = 10 + i,
                         .kind = kKindExpandingRing,
                         .x = 1600,
                         .y = 1200,
                         .param = 10.0 * i,
                         .realA = 20,
                         .realB = i % 2 ? 1.0f : 0.0f});
            SpawnEntity(g, 1200 + i,
                        {.active = true,
                         .hp = 64,
                         .points = 1,
                         .kind = kKindBlastRing,
                         .x = 300.0 + 130 * i,
                         .y = 300.0 + 90 * i,
                         .vx = 10,
                         .vy = 0.5,
                         .realB = 50});
        }
    }
};

// state.range(0): 1 with the effects, 0 for the same pass without them.
void BM_EffectsPass(benchmark::State& state) {
    EffectsGame e(state.range(0) != 0);
    // Snapshot of the warmed state. Each iteration restores it off the clock, so every timed pass
    // starts from the same table, seed, pass number and button history instead of from whatever
    // the last pass left.
    const EntityTable start = e.g.play.entities;
    const float seed = e.g.play.Seed;
    const int64_t pass = e.g.play.passNumber;
    const std::string history = e.g.play.ButtonHistory;
    int64_t allocated = 0, passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The same beam, 20 bolts and 40 rings every time.
        e.g.play.entities = start;
        e.g.play.Seed = seed;
        e.g.play.passNumber = pass;
        e.g.play.ButtonHistory = history;
        // The count is read while timing is paused, so only RunPass's own allocations are counted
        // and the reads stay out of the time.
        int64_t before = bench::AllocationCount();
        state.ResumeTiming();
        RunPass(e.g);
        state.PauseTiming();
        allocated += bench::AllocationCount() - before;
        ++passes;
        state.ResumeTiming();
    }
    state.counters["allocs_per_pass"] = static_cast<double>(allocated) / passes;
    int beam = 0, bolts = 0, rings = 0;
    // Tallies what is still active after the final pass, which shows whether the effects lasted
    // through the run.
    for (int k = 1; k <= kLastSlot; ++k) {
        const Entity& x = e.g.play.entities[k];
        beam += x.active && x.kind == kKindBeam;
        bolts += x.active && x.kind == kKindLightningBolt;
        rings += x.active && (x.kind == kKindExpandingRing || x.kind == kKindBlastRing);
    }
    state.counters["beam"] = beam;
    state.counters["bolts"] = bolts;
    state.counters["rings"] = rings;
    bench::ReportFrameShare(state, 1);
}
// Arg 0 gives the same pass without effects, for comparison.
BENCHMARK(BM_EffectsPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
