// Enemy shots against the ship: the circle test, surviving and fatal hits, the shake, and
// the game-over screen that follows.
#include "behaviours/enemy_shots.h"
#include "core/kind_ids.h"
#include "core/kind_views.h"
#include "core/spawn.h"
#include "game/player_hit.h"
#include "game/update.h"
#include "screens/game_over.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace velnor;

namespace {

// Each test gets a fresh game holding the player ship. Shots are placed relative to the ship's
// centre.
struct HitGame : TestGame {
    HitGame() { SpawnPlayer(g); } // ship centre at (1520, 1600)
    // An enemy shot of row 15 (16 × 16) centred at the given distance right of the ship.
    int Shot(double distance, const std::string& size, int slot = 5) {
        // Subtracting 80 from both axes turns the centre into the corner that EnemyShotArgs takes.
        // The position units here are tenths of a pixel, so 80 is half of 16 pixels.
        SpawnArgs shot = EnemyShotArgs(15, 1520 + distance - 80, 1600 - 80);
        // The size text is what the hit test turns into the shot's radius.
        EnemyShotView{shot}.SpeedText() = size;
        SpawnEntity(g, slot, shot);
        return slot;
    }
    int Count(int kind) {
        int n = 0;
        // The bool converts to 0 or 1, so each matching active slot adds exactly one.
        for (int k = 1; k <= kLastSlot; ++k) n += g.Slot(k).active && g.Slot(k).kind == kind;
        return n;
    }
    bool Logged(const std::string& line) {
        // Sound requests arrive as text lines in services.soundLog. Logged looks for an exact
        // match anywhere in the log, whatever its order.
        auto& log = services.soundLog;
        return std::find(log.begin(), log.end(), line) != log.end();
    }
};

} // namespace

// The boundaries show a radius that grows with the size text. Size "30" hits at distance 20 but
// not at 20.5, and size "0" hits at 10 but not at 11.
TEST(PlayerHit, RadiusComesFromTheShotsSize) {
    struct Case {
        double distance;
        std::string size;
        bool hit;
    } cases[] = {{20, "30", true}, {20.5, "30", false}, {10, "0", true}, {11, "0", false}};
    for (const Case& c : cases) {
        HitGame h;
        h.Shot(c.distance, c.size);
        PlayerHitTest(h.g);
        // A hit takes 1000 off the 2000 shield, so hp 1000 means exactly one hit was counted.
        EXPECT_EQ(h.g.Player().hp, c.hit ? 1000 : 2000) << c.distance << " " << c.size;
    }
}

// On a survived hit, the ship's power drops from 2000 to 1336 and vx is set to 140 for the shake.
// One lightning flash appears, and every enemy shot, even the far one in slot 9, stops hurting the
// player and is set to hp 0.
TEST(PlayerHit, SurvivedHitCancelsEveryEnemyShotWorthNothing) {
    HitGame h;
    h.g.Player().points = 2000;
    h.Shot(0, "30");
    h.Shot(2000, "30", 9); // far away, cancelled all the same
    PlayerHitTest(h.g);
    const Entity& ship = h.g.Player();
    EXPECT_EQ(ship.hp, 1000);
    EXPECT_EQ(ship.points, 1336);
    EXPECT_EQ(ship.vx, 140);
    EXPECT_EQ(h.Count(kKindLightningFlash), 1);
    for (int k : {5, 9}) {
        EXPECT_FALSE(h.g.Slot(k).hurtsPlayer);
        EXPECT_EQ(h.g.Slot(k).hp, 0);
    }
    // Exactly these four requests, in this order, all logged at pass 0.
    EXPECT_EQ(h.services.soundLog,
              (std::vector<std::string>{"0 ch2 \"6\"", "0 ch3 \"9\"", "0 ch3 \"\"", "0 ch2 \"\""}));
    h.g.play.Score = 7;
    // A cancelled shot, once updated, becomes an explosion emitter but adds nothing to the score.
    UpdateEntity(h.g, 5);
    EXPECT_EQ(h.g.play.Score, 7);
    EXPECT_EQ(h.g.Slot(5).kind, kKindExplosionEmitter);
}

// A power of 13 is too low to pay the loss, so it drops to 0 instead of going negative.
TEST(PlayerHit, LowPowerDropsToZero) {
    HitGame h;
    h.g.Player().points = 13;
    h.Shot(0, "0");
    PlayerHitTest(h.g);
    EXPECT_EQ(h.g.Player().points, 0);
}

// Three shots overlap the ship when its shield is 1000. The ship must be destroyed once: one
// game-over entity, two rings, four explosion emitters and one spark emitter, however many shots
// hit. The loadout's combat type is reset to 0.
TEST(PlayerHit, FatalHitDestroysTheShipOnce) {
    HitGame h;
    h.g.play.loadout = {2, 2, 0};
    h.g.Player().hp = 1000;
    h.Shot(0, "30");
    h.Shot(5, "30", 6);
    h.Shot(-5, "30", 7);
    PlayerHitTest(h.g);
    EXPECT_FALSE(h.g.Player().active);
    EXPECT_EQ(h.g.Player().hp, 0);
    EXPECT_EQ(h.Count(kKindGameOver), 1);
    EXPECT_EQ(h.Count(kKindExpandingRing), 2);
    EXPECT_EQ(h.Count(kKindExplosionEmitter), 4);
    EXPECT_EQ(h.Count(kKindSparkEmitter), 1);
    EXPECT_EQ(h.g.play.loadout.combatType, 0);
    EXPECT_TRUE(h.Logged("0 ch3 \"11\""));
    EXPECT_TRUE(h.Logged("0 wave brumo/se12.wav"));
    EXPECT_TRUE(h.Logged("0 music pause"));
    // In the second half, with effects off, the direct wave request is left out while the channel
    // request is still logged.
    h.g.play.effectsOff = true;
    h.services.soundLog.clear();
    // Clearing the player's slot before SpawnPlayer makes the respawn start from a default entity
    // and not from the destroyed one.
    h.g.Player() = {};
    SpawnPlayer(h.g);
    h.g.Player().hp = 500;
    h.Shot(0, "30", 8);
    PlayerHitTest(h.g);
    EXPECT_FALSE(h.Logged("0 wave brumo/se12.wav")); // no direct waves without effects
    EXPECT_TRUE(h.Logged("0 ch3 \"11\""));
}

// Each call lowers vx by one (140 → 95 over 45 calls). Only 40 of those calls draw random values,
// so the shaking stops while vx keeps counting down.
TEST(ScreenShake, FortyPassesOfShrinkingShake) {
    HitGame h;
    h.g.Player().vx = 140;
    float seedBefore = h.g.play.Seed;
    int shaken = 0;
    for (int i = 0; i < 45; ++i) {
        float s = h.g.play.Seed;
        ScreenShake(h.g);
        shaken += h.g.play.Seed != s;
    }
    EXPECT_EQ(shaken, 40);
    EXPECT_NE(h.g.play.Seed, seedBefore);
    EXPECT_EQ(h.g.Player().vx, 95);
}

TEST(ScreenShake, CopiesThePictureOntoItselfByTheDrawnOffset) {
    HitGame h;
    Surface& form = h.g.assets.canvas.surface;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) form.SetPixel(x, y, static_cast<uint32_t>(y * 1000 + x));
    h.g.Player().vx = 140;
    h.g.play.Seed = 1.0f; // r1 = r2 = 0: source corner (−20, −20)
    ScreenShake(h.g);
    // The pixel at (30, 30) now holds the value from (10, 10): the copy is shifted by 20 on each
    // axis.
    EXPECT_EQ(form.Pixel(30, 30), 10u * 1000 + 10);
    EXPECT_EQ(form.Pixel(5, 5), 5u * 1000 + 5); // outside the source: left as it was
}

TEST(GameOver, ShowsAfterThePauseAndReturnsOnRelease) {
    TestGame t;
    Game& g = t.g;
    SpawnEntity(g, 4, {.active = true, .hp = 1, .kind = kKindGameOver});
    g.play.StageId = "1";
    // Each call sets this pass's buttons and runs one update of the game-over entity in slot 4.
    auto pass = [&](int buttons) {
        g.play.InputButtons = buttons;
        UpdateGameOver(g, 4);
    };
    pass(1); // pressed and released within the pause: ignored
    pass(0);
    for (int i = 0; i < 178; ++i) pass(1);
    // vx counts the updates: 2 + 178 = 180 by this point.
    EXPECT_EQ(g.Slot(4).vx, 180);
    EXPECT_EQ(GameOverView{g.Slot(4)}.ButtonHeld(), "0");
    pass(1); // shown, held from before
    pass(2); // other buttons do nothing: counts as a release of button 1
    // Releasing button 1 sets StageId to "0", asks for a stage reload and frees the entity.
    EXPECT_EQ(g.play.StageId, "0");
    EXPECT_TRUE(g.play.ReloadStage);
    EXPECT_FALSE(g.Slot(4).active);
}
