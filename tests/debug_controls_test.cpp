// The developer's keys: silent in normal play, answering once allowed (the game started with
// --developer, or a replay watched), through the window's own event queue.
#include "window/debug_controls.h"

#include "test_game.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace velnor {
namespace {

// SDL's event queue without a display, as the window reads it.
struct EventQueue {
    EventQueue() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        EXPECT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    ~EventQueue() { SDL_Quit(); }
    static void Press(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
};

TEST(DebugControls, F1ToF3AnswerOnlyOnceAllowed) {
    TestGame t;
    for (bool allowed : {false, true}) {
        DebugControls keys(t.g);
        if (allowed) keys.Allow();
        for (SDL_Keycode key : {SDLK_F1, SDLK_F3, SDLK_F2})
            EXPECT_EQ(keys.HandleKey(key), allowed) << SDL_GetKeyName(key);
        EXPECT_EQ(keys.Paused(), allowed);
        // The overlay is drawn over a copy only when F1 was taken.
        EXPECT_EQ(&keys.Decorate(t.g.assets.canvas.surface) != &t.g.assets.canvas.surface, allowed);
        EXPECT_FALSE(keys.HandleKey(SDLK_F5));
    }
}

TEST(DebugControls, WhilePausedF3RunsOnePassAndF2GoesOn) {
    TestGame t;
    EventQueue queue;
    DebugControls keys(t.g);
    keys.Allow();
    keys.HandleKey(SDLK_F2);
    auto never = [](const SDL_Event&) { return false; };
    int presented = 0;
    auto present = [&presented] { ++presented; };
    EventQueue::Press(SDLK_F3);
    EXPECT_FALSE(keys.WaitWhilePaused(present, never)); // one pass ...
    EXPECT_TRUE(keys.Paused());                         // ... and paused again
    EventQueue::Press(SDLK_F2);
    EXPECT_FALSE(keys.WaitWhilePaused(present, never));
    EXPECT_FALSE(keys.Paused());
    keys.HandleKey(SDLK_F2);
    EventQueue::Press(SDLK_ESCAPE);
    EXPECT_TRUE(keys.WaitWhilePaused(present, [](const SDL_Event& e) {
        return e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE;
    }));
}

} // namespace
} // namespace velnor
