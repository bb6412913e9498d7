// UpdateEntity: the part common to every entity (ageing, or the whole death sequence), then
// one dispatch on the kind.
#include "game/update.h"

#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/stage.h"
#include "game/enemy_death.h"
#include "game/kinds.h"

namespace velnor {

namespace {

// The turret sprite (row 30) shows one of five cells facing the player.
void TurnTurret(Game& g, Entity& e) {
    e.animLoop = false;
    const Entity& p = g.Player();
    double a = RadToDeg(AngleOf(p.x - e.x, p.y - e.y));
    if (a >= -90 && a <= 22.5)
        e.frame = 5;
    else if (a >= 22.5 && a <= 67.5)
        e.frame = 4;
    else if (a >= 67.5 && a <= 112.5)
        e.frame = 3;
    else if (a >= 112.5 && a <= 157.5)
        e.frame = 2;
    else
        e.frame = 1;
}

void UpdateSteps(Game& g, int k) {
    Entity& e = g.Slot(k);
    if (e.hp <= 0) {
        Die(g, k);
        return;
    }
    if (e.age < 10000) e.age += 1;
    if (e.anim == 30) TurnTurret(g, e);
    const KindInfo* row = FindKind(e.kind);
    if (row && row->update) row->update(g, k);
}

} // namespace

void UpdateEntity(Game& g, int k) {
    WithEntityPlace(g, k, [&] { UpdateSteps(g, k); });
}

std::string EntityPlace(const Game& g, int k, int32_t kind, int32_t scriptLine) {
    std::string place = "slot " + std::to_string(k) + " (" + KindName(kind);
    if (FindKind(kind)) place += ", kind " + std::to_string(kind);
    if (scriptLine > 0) place += ", placed by " + ScriptPlace(g, scriptLine);
    return place + ")";
}

} // namespace velnor
