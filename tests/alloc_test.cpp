// Steady play allocates nothing: every allocation of this program is counted, and a pass of
// stage 1 once the game is warm makes none, nor do the window's direct waves.
#include "game/headless.h"
#include "game/main_loop.h"
#include "platform/start_game.h"
#include "sound/game_sound.h"

#include "../bench/alloc_counter.h"
#include "../bench/quiet_game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

using namespace velnor;

namespace {

constexpr int64_t kWarm = 1500, kEnd = 3500;

// Weaves across the screen with the rapid button held; the ship lives past kEnd.
InputRecord Weave(int64_t pass) {
    const int64_t q = (pass / 45) % 4;
    return {static_cast<int16_t>(q == 0   ? -1
                                 : q == 2 ? 1
                                          : 0),
            static_cast<int16_t>((pass / 150) % 3 - 1), 4};
}

// The game weaving from pass 1 to kEnd.
struct Play : QuietGame {
    explicit Play(int scale) : QuietGame(scale, "1", Woven()) {}
    static std::vector<InputRecord> Woven() {
        std::vector<InputRecord> inputs;
        for (int64_t pass = 1; pass <= kEnd; ++pass) inputs.push_back(Weave(pass));
        return inputs;
    }
};

} // namespace

TEST(Allocation, SteadyPlayAllocatesNothing) {
    for (int scale : {1, 2}) {
        // A first run fills the font's glyph cache with every text the run prints; the second,
        // printing with that font, must not allocate once its stage is under way.
        Play warm(scale);
        warm.RunTo(kEnd);
        Play play(scale);
        play.g.assets.canvas.font = warm.font.get();
        play.RunTo(kWarm);
        const int64_t before = bench::AllocationCount();
        play.RunTo(kEnd);
        EXPECT_EQ(bench::AllocationCount() - before, 0) << "scale " << scale;
        EXPECT_TRUE(play.g.Player().active) << "the ship died: the input no longer fits";
    }
}

// The waves the ship asks for pass after pass on the window's sound, and its service once a
// pass: nothing allocated once each wave is loaded.
TEST(Allocation, DirectWavesAllocateNothingOnceLoaded) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string folder = std::filesystem::path(VELNOR_SOUND_DIR).parent_path().string();
    const std::string runDir = ::testing::TempDir();
    GameSound sound(folder, "", runDir);
    const char* const waves[] = {"brumo/se03.wav", "brumo/se05.wav", "brumo/se21.wav"};
    for (const char* wave : waves) sound.PlayWave(wave, false);
    sound.Service();
    const int64_t before = bench::AllocationCount();
    for (int pass = 0; pass < 300; ++pass) {
        sound.PlayWave(waves[pass % 3], false);
        sound.Service();
    }
    EXPECT_EQ(bench::AllocationCount() - before, 0);
}
