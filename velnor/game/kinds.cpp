// The table of kinds: every kind's name and behaviour in one place.
#include "game/kinds.h"

#include "behaviours/definition_spawner.h"
#include "behaviours/descent.h"
#include "behaviours/flash.h"
#include "behaviours/gun.h"
#include "behaviours/labels.h"
#include "behaviours/movers.h"
#include "behaviours/particles.h"
#include "behaviours/rings.h"
#include "behaviours/scenery.h"
#include "behaviours/turrets.h"
#include "behaviours/waves.h"
#include "core/kind_ids.h"
#include "player/beam.h"
#include "player/bolt.h"
#include "player/ship.h"
#include "player/shot.h"
#include "player/sparks.h"
#include "screens/game_over.h"
#include "screens/selection.h"
#include "screens/title_menu.h"

#include <algorithm>
#include <array>

namespace velnor {

namespace {

// The entity is freed by its first update, so no later update finds it active.
void FreeInFirstUpdate(Game& g, int k) {
    g.Slot(k).active = false;
}

// A row with nullptr would be a known kind that does nothing beyond the common update; every
// kind the game spawns has its behaviour.
constexpr std::array kKinds{
    KindInfo{kKindOnePass, "one pass", FreeInFirstUpdate},
    KindInfo{kKindShip, "player ship", UpdatePlayerShip},
    KindInfo{kKindPlayerShot, "player shot", UpdatePlayerShot},
    KindInfo{kKindDrifter, "drifter", UpdateDrifter},
    KindInfo{kKindSparkEmitter, "spark emitter", UpdateSparkEmitter},
    KindInfo{kKindParticle, "particle", UpdateParticle},
    KindInfo{kKindLightningSpark, "lightning spark", UpdateLightningSpark},
    KindInfo{kKindImpactRing, "impact ring", UpdateImpactRing},
    KindInfo{kKindExplosionEmitter, "explosion emitter", UpdateExplosionEmitter},
    KindInfo{kKindLightningFlash, "lightning flash", UpdateFlash},
    KindInfo{kKindMover, "mover", UpdateMover},
    KindInfo{kKindWaveGenerator, "wave generator", UpdateWaveGenerator},
    KindInfo{kKindMultiplierLabel, "multiplier label", UpdateMultiplierLabel},
    KindInfo{kKindDropper, "dropper", UpdateDropper},
    KindInfo{kKindGun, "gun", UpdateGun},
    KindInfo{kKindTitleMenu, "title menu", UpdateTitleMenu},
    KindInfo{kKindGameOver, "game over", UpdateGameOver},
    KindInfo{kKindSceneryGenerator, "scenery generator", UpdateSceneryGenerator},
    KindInfo{kKindDescent, "descent", UpdateDescent},
    KindInfo{kKindRingTurretA, "ring turret", UpdateRingTurret},
    KindInfo{kKindRingTurretB, "ring turret", UpdateRingTurret},
    KindInfo{kKindBeam, "charge beam", UpdateBeam},
    KindInfo{kKindLightningBolt, "lightning bolt", UpdateBolt},
    KindInfo{kKindExpandingRing, "expanding ring", UpdateExpandingRing},
    KindInfo{kKindSelectionCursor, "selection cursor", UpdateSelectionCursor},
    KindInfo{kKindBlastRing, "blast ring", UpdateBlastRing},
    KindInfo{kKindDefinitionSpawner, "definition spawner", UpdateDefinitionSpawner},
    KindInfo{kKindSimpleLabel, "simple multiplier label", UpdateSimpleMultiplier},
    KindInfo{kKindGlyph, "multiplier glyph", UpdateMultiplierGlyph},
};

// FindKind's binary search depends on this order. A row inserted out of kind order stops the build
// instead of making lookups miss. Equal kinds pass this check, and FindKind then returns the first
// of them.
static_assert(std::is_sorted(kKinds.begin(), kKinds.end(),
                             [](const KindInfo& a, const KindInfo& b) { return a.kind < b.kind; }));

} // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const KindInfo> KindTable() {
    return kKinds;
}

const KindInfo* FindKind(int32_t kind) {
    // lower_bound gives the first row whose kind is not below the one sought. The test after it
    // tells a match apart from the next larger kind or the end. For example, with rows for kinds 3
    // and 7, a search for 5 lands on 7 and yields nullptr.
    auto it = std::lower_bound(kKinds.begin(), kKinds.end(), kind,
                               [](const KindInfo& row, int32_t k) { return row.kind < k; });
    return it != kKinds.end() && it->kind == kind ? &*it : nullptr;
}

std::string KindName(int32_t kind) {
    const KindInfo* row = FindKind(kind);
    // A known kind's name is copied into the returned string. Both ring turret kinds come back as
    // "ring turret", so the name alone does not tell them apart.
    return row ? row->name : "unknown kind " + std::to_string(kind);
}

} // namespace velnor
