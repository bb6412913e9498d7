// The game's frame loop: load, activation and one pass in its fixed order.
#include "game/main_loop.h"

#include <array>

#include "core/anim.h"
#include "core/kind_views.h"
#include "core/sound_requests.h"
#include "core/spawn.h"
#include "core/stage.h"
#include "game/player_hit.h"
#include "game/status_display.h"
#include "game/update.h"

namespace velnor {

PassResult ActivateMainLoop(Game& g) {
    g.play.effectsOff = g.Choices().NoSE || !g.services->ChannelProgramPresent();
    if (!g.play.effectsOff)
        for (int ch = 1; ch <= 4; ++ch) g.services->StartChannelProgram(ch);
    for (int ch = 1; ch <= 4; ++ch) g.services->SetChannelText(ch, sound::kChime.code);
    if (g.stored.HiScore <= 0) g.stored.HiScore = 1;
    g.play.ReloadStage = true;
    if (g.services->DoEvents()) {
        UnloadGame(g);
        return PassResult::Ended;
    }
    g.assets.canvas.Clear();
    g.play.Rank = 10000;
    g.play.ButtonHistory = std::string(40, '0');
    return PassResult::GoOn;
}

void UnloadGame(Game& g) {
    // What this pass drew (the menu's "NOW CLOSING..." among it) stays on the screen while
    // the game ends.
    g.services->Present(g.assets.canvas.surface);
    g.services->RestoreDisplayMode();
    for (int ch = 1; ch <= 4; ++ch) g.services->SetChannelText(ch, "END");
    PlayWave(g, sound::kChime);
    g.services->DoEvents();
    g.services->Sleep(300);
}

namespace {

// A sprite that cannot be drawn (an animation row outside the table) names its entity.
void DrawOne(Game& g, int k) {
    WithEntityPlace(g, k, [&] { DrawEntity(g, k); });
}

// Slot order, the player first; slots spawned further on during the walk are reached in it.
// The walk stops at an update that asks to quit.
void UpdatePass(Game& g) {
    for (int k = 0; k <= kLastSlot; k = g.play.entities.NextActive(k)) {
        if (!g.Slot(k).active) continue;
        UpdateEntity(g, k);
        if (g.play.unloadAsked) return;
        // Ground layer, drawn right after its update; tested even if the update freed it.
        if (IsGround(g.Slot(k))) DrawOne(g, k);
    }
}

// Enemies, then effects, then the ship, then enemy fire, each layer in slot order. Drawing
// changes no slot's layer, so one walk sorts the live slots into the three first.
void DrawLayers(Game& g) {
    std::array<int16_t, kLastSlot> enemies, effects, fire;
    size_t nEnemies = 0, nEffects = 0, nFire = 0;
    for (int k = g.play.entities.NextActive(0); k <= kLastSlot; k = g.play.entities.NextActive(k)) {
        const Entity& e = g.Slot(k);
        if ((e.hittable && e.hurtsPlayer) || IsGround(e)) continue;
        const auto slot = static_cast<int16_t>(k);
        if (e.hittable)
            enemies[nEnemies++] = slot;
        else if (e.hurtsPlayer)
            fire[nFire++] = slot;
        else if (!g.Choices().NoEffectPictures || e.anim > 80)
            effects[nEffects++] = slot;
    }
    for (size_t i = 0; i < nEnemies; ++i) DrawOne(g, enemies[i]);
    for (size_t i = 0; i < nEffects; ++i) DrawOne(g, effects[i]);
    if (g.Player().active) DrawOne(g, kPlayerSlot);
    for (size_t i = 0; i < nFire; ++i) DrawOne(g, fire[i]);
}

PassResult PassSteps(Game& g) {
    InputRecord in = g.services->PollInput();
    g.play.InputX = in.x;
    g.play.InputY = in.y;
    g.play.InputButtons = in.buttons;
    if (g.play.ReloadStage) StartStage(g);
    ScriptStep(g);
    DrawMap(g);
    DrawStatusDisplay(g);
    UpdatePass(g);
    if (g.play.unloadAsked) return PassResult::Unload;
    DrawLayers(g);
    if (g.Player().active) PlayerHitTest(g);
    ScreenShake(g);
    if (g.Presented()) {
        g.services->Present(g.assets.canvas.surface);
        if (g.services->DoEvents()) return PassResult::Unload;
        g.services->WaitForFrame(g.Choices().FrameSkip);
        g.play.SkipCounter = 0;
    }
    g.play.SkipCounter += 1;
    g.services->CountFrame();
    return PassResult::GoOn;
}

} // namespace

PassResult RunPass(Game& g) {
    ++g.play.passNumber;
    if (PassSteps(g) == PassResult::GoOn) return PassResult::GoOn;
    UnloadGame(g);
    return PassResult::Ended;
}

} // namespace velnor
