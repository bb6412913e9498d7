// The ship's volleys: which shots a main volley or a side volley places, by power band.
#include "player/volleys.h"

#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/spawn.h"
#include "player/shot.h"

namespace velnor {

namespace {

// Destruction type: needles. Position only at the spawn; speed and damage written after.
void NeedleShot(Game& g, int slot, int anim, int frame, double x, double y, double speed) {
    // The spawn arguments carry zero speed and damage; the view then overwrites both, so a
    // needle's speed comes only from the caller and its damage is always 1.
    SpawnEntity(g, slot, PlayerShotArgs(anim, frame, x, y, 0, 0, 0));
    PlayerShotView shot{g.Slot(slot)};
    shot.Speed() = speed;
    shot.Damage() = 1.0;
}

// Destruction bands by power p: up to 20 fires only the centre needle, 21–500 only the near pair,
// 501–1000 centre plus near pair, 1001–1500 near pair plus the outer pair 100 further along y,
// above 1500 all five. E.g. p=1200 gives four needles, all in fresh free slots and none in slot s.
void DestructionVolley(Game& g, int s, int32_t p, double x, double y) {
    if (p <= 20 || (p >= 501 && p <= 1000) || p > 1500) {
        float r = NextRandom(g);
        // The centre needle's x is pulled back by Int(r * 10) from x + 60, so it varies between
        // volleys.
        NeedleShot(g, s, 97, 1, x + 60 - Int(r * 10.0f), y + 80, 76);
    }
    if (p > 20) {
        NeedleShot(g, FindFreeSlot(g, 1, false), 94, 2, x, y + 80, 73);
        NeedleShot(g, FindFreeSlot(g, 1, false), 94, 2, x + 130, y + 80, 73);
    }
    if (p > 1000) {
        NeedleShot(g, FindFreeSlot(g, 1, false), 94, 2, x - 40, y + 180, 73);
        NeedleShot(g, FindFreeSlot(g, 1, false), 94, 2, x + 170, y + 180, 73);
    }
}

// Annihilation: up to 20 fires one shot at the ship's x, 21–1000 one shot 80 to its left, above
// 1000 two shots at x − 160 and x. The first shot always takes slot s and a second takes a fresh
// free slot.
void AnnihilationVolley(Game& g, int s, int32_t p, double x, double y) {
    if (p <= 20) SpawnEntity(g, s, PlayerShotArgs(90, 1, x, y + 80, 65, 0, 1.0));
    if (p >= 21 && p <= 1000) SpawnEntity(g, s, PlayerShotArgs(91, 1, x - 80, y + 80, 65, 0, 1.0));
    if (p > 1000) {
        SpawnEntity(g, s, PlayerShotArgs(91, 1, x - 160, y + 80, 65, 0, 1.0));
        SpawnEntity(g, FindFreeSlot(g, 1, false), PlayerShotArgs(91, 1, x, y + 80, 65, 0, 1.0));
    }
}

} // namespace

void MainVolley(Game& g, int s) {
    const Entity& ship = g.Player();
    if (g.play.loadout.combatType == 2)
        DestructionVolley(g, s, ship.points, ship.x, ship.y);
    else
        AnnihilationVolley(g, s, ship.points, ship.x, ship.y);
}

void SideVolley(Game& g) {
    const Entity& ship = g.Player();
    int32_t p = ship.points;
    double x = ship.x, y = ship.y + 240;
    // One row per possible shot, fired when its band holds. The bands give two shots up to 500,
    // two from 501 to 1499 and four from 1500 on.
    struct Row {
        bool fires;
        int anim;
        double dx, vy;
    } rows[] = {
        {p <= 500, 90, 120, 20},
        {p <= 500, 90, -120, -20},
        {p >= 501 && p <= 1499, 91, 80, 20},
        {p >= 501 && p <= 1499, 91, -240, -20},
        {p >= 1500, 91, 80, 25},
        {p >= 1500, 91, -240, -25},
        {p >= 1500, 91, -80, 20},
        {p >= 1500, 91, -80, -20},
    };
    // Rows fire in table order, each into its own free slot, so at p=1600 the four high-band shots
    // take slots one after another.
    for (const Row& r : rows)
        if (r.fires)
            SpawnEntity(g, FindFreeSlot(g, 1, false),
                        PlayerShotArgs(r.anim, 1, x + r.dx, y, 65, r.vy, 1.0));
}

} // namespace velnor
