// The stage maps of a run: each read once, and ahead of the stage that shows it.
#include "game/headless.h"
#include "game/main_loop.h"
#include "game/startup.h"
#include "platform/data_files.h"
#include "platform/font_path.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>

using namespace velnor;

namespace {

// Each reading of a map by the frontend, and whether it ran on the game's own thread.
struct Readings {
    std::mutex lock;
    std::map<int, int> reads, readInPass;
    const std::thread::id game = std::this_thread::get_id();

    StageMapReader Reader() {
        return [this](int stage) {
            {
                std::lock_guard<std::mutex> hold(lock);
                ++reads[stage];
                readInPass[stage] += std::this_thread::get_id() == game;
            }
            return LoadStageMap(VELNOR_DATA_DIR, stage);
        };
    }
};

// The ship weaves with the rapid button held, the shot button alone once in 32 passes so that
// the title, the selection and the game over move on.
InputRecord WeavingWithTaps(int64_t pass) {
    const int16_t x = (pass / 40) % 2 ? 1 : -1;
    const int64_t tap = pass % 32;
    return {x, 0, tap < 29 ? 4 : tap == 30 ? 1 : 0};
}

} // namespace

// Twice round from the title through the selection and stage 1 to the game over and back:
// every stage start after the first finds its map read already, and no map is read twice.
TEST(StageMaps, EachIsReadOnceAndAheadOfItsStageAcrossAGameOverAndBack) {
    Readings readings; // outlives the game, whose maps may still be read on their thread
    auto owned = std::make_unique<Game>();
    Game& g = *owned;
    HeadlessServices services{g};
    g.services = &services;
    LoadGameData(g.assets, VELNOR_DATA_DIR);
    ReadStageMaps(g.assets, readings.Reader(), true);
    std::map<int, int> starts;
    g.assets.stageMap = [&starts, take = g.assets.stageMap](int stage) {
        ++starts[stage];
        return take(stage);
    };
    auto font = LoadFont(FindGameFont());
    g.assets.canvas.font = font.get();
    LoadGame(g, {});
    ActivateMainLoop(g);
    while (starts[0] < 3 && g.play.passNumber < 30000) {
        services.inputs.resize(static_cast<size_t>(g.play.passNumber + 1));
        services.inputs.back() = WeavingWithTaps(g.play.passNumber + 1);
        ASSERT_EQ(RunPass(g), PassResult::GoOn);
    }
    EXPECT_EQ(starts, (std::map<int, int>{{0, 3}, {1, 2}, {99, 2}}));
    std::lock_guard<std::mutex> hold(readings.lock);
    EXPECT_EQ(readings.reads, (std::map<int, int>{{0, 1}, {1, 1}, {99, 1}}));
    // Each map was read on a thread of its own while the stage before it showed (the title's
    // beside the start's other work), never in the pass that starts its stage.
    EXPECT_EQ(readings.readInPass, (std::map<int, int>{{0, 0}, {1, 0}, {99, 0}}));
}
