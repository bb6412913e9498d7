// Steady play allocates nothing: every allocation of this program is counted, and a pass of
// stage 1 once the game is warm makes none, nor do the window's direct waves.
#include "game/headless.h"
#include "game/main_loop.h"
#include "platform/start_game.h"
#include "sound/game_sound.h"

#include "../bench/alloc_counter.h"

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

// Sound requests are dropped rather than logged: a log grows by its nature.
class QuietServices : public HeadlessServices {
  public:
    using HeadlessServices::HeadlessServices;
    void SetChannelText(int, std::string_view) override {}
    void StartChannelProgram(int) override {}
    void PlayWave(std::string_view, bool) override {}
    void PlayMusic(std::string_view) override {}
    void DisableMusic() override {}
    void PauseMusic() override {}
};

struct Play {
    std::unique_ptr<Game> owned = std::make_unique<Game>();
    Game& g = *owned;
    QuietServices services{g};
    std::unique_ptr<Font> font;

    explicit Play(int scale) {
        g.services = &services;
        for (int64_t pass = 1; pass <= kEnd; ++pass) services.inputs.push_back(Weave(pass));
        font = StartGame(g, {.GameScreenSize = scale}, {.data = VELNOR_DATA_DIR});
        g.StageId = "1";
        ActivateMainLoop(g);
    }
    void RunTo(int64_t pass) {
        while (g.passNumber < pass) RunPass(g);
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
        play.g.canvas.font = warm.font.get();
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
