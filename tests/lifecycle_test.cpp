// The game's unload: its steps in order, from a key, a close or the menu's EXIT.
#include "core/kind_ids.h"
#include "core/spawn.h"
#include "recording_font.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace velnor;

namespace {

// Headless services that also note every step the unload takes.
struct StepServices : HeadlessServices {
    using HeadlessServices::HeadlessServices;
    std::vector<std::string> steps;
    RecordingFont* font = nullptr;
    std::vector<std::string> textsShown; // what had been printed when the last picture was shown

    bool Present(const Surface& picture) override {
        HeadlessServices::Present(picture);
        steps.push_back("present");
        textsShown.clear();
        if (font)
            for (const PrintedText& p : font->printed) textsShown.push_back(p.text);
        return true;
    }
    void RestoreDisplayMode() override { steps.push_back("restore display"); }
    void SetChannelText(int channel, std::string_view text) override {
        steps.push_back("ch" + std::to_string(channel) + " " + std::string(text));
    }
    void PlayWave(std::string_view file, bool) override { steps.push_back(std::string(file)); }
    bool DoEvents() override {
        steps.push_back("events");
        return false;
    }
    void Sleep(int ms) override { steps.push_back("sleep " + std::to_string(ms)); }
};

const std::vector<std::string> kUnloadSteps = {"present",        "restore display", "ch1 END",
                                               "ch2 END",        "ch3 END",         "ch4 END",
                                               "brumo/se00.wav", "events",          "sleep 300"};

} // namespace

TEST(Lifecycle, UnloadRunsItsStepsInOrderWithOrWithoutSoundEffects) {
    for (bool noSE : {false, true}) {
        TestGame t({.NoSE = noSE});
        StepServices steps(t.g);
        t.g.services = &steps;
        UnloadGame(t.g);
        std::vector<std::string> want = kUnloadSteps;
        if (noSE) std::erase(want, "brumo/se00.wav");
        EXPECT_EQ(steps.steps, want) << "NoSE " << noSE;
    }
}

TEST(Lifecycle, ExitShowsNowClosingBeforeTheGameEnds) {
    TestGame t;
    RecordingFont font;
    t.g.assets.canvas.font = &font;
    StepServices steps(t.g);
    steps.font = &font;
    t.g.services = &steps;
    SpawnEntity(t.g, 5, {.active = true, .hp = 1, .kind = kKindTitleMenu});
    t.g.Slot(5).vy = 99; // the menu's closing state, reached by choosing EXIT
    EXPECT_EQ(RunPass(t.g), PassResult::Ended);
    std::vector<std::string> want = {"events"}; // the menu lets pending messages run first
    want.insert(want.end(), kUnloadSteps.begin(), kUnloadSteps.end());
    EXPECT_EQ(steps.steps, want);
    // The picture shown while the game ends is the one this pass drew.
    EXPECT_NE(std::find(steps.textsShown.begin(), steps.textsShown.end(), "NOW CLOSING..."),
              steps.textsShown.end());
    EXPECT_EQ(steps.lastFrame.Pixels(), t.g.assets.canvas.surface.Pixels());
}

// A full-screen 640x480 game on a display with no 640x480 mode gets the 320x240 window: drawn
// at single size there, or the sheets and the drawing would disagree.
TEST(Lifecycle, LoadWithoutAFullScreenModeDrawsAtSingleSize) {
    struct NoModes : HeadlessServices {
        using HeadlessServices::HeadlessServices;
        bool ApplyDisplayMode(const Game&) override { return false; }
    };
    TestGame t;
    NoModes display(t.g);
    t.g.services = &display;
    LoadGame(t.g, {.ScreenMode = 2, .GameScreenSize = 2});
    EXPECT_FALSE(t.g.play.Is640);
    EXPECT_EQ(t.g.play.Scale, 1);
    EXPECT_EQ(t.g.assets.canvas.surface.Width(), 320);
    EXPECT_EQ(t.g.assets.wkSheetZoom, 1);
}
