// The lightning flash (kind 8): a wandering, forking bolt drawn from its trail.
#include "behaviours/flash.h"

#include "core/gamemath.h"
#include "core/kind_ids.h"
#include "core/lightning.h"
#include "core/numbers.h"
#include "core/spawn.h"
#include "core/trail.h"

#include <cmath>
#include <string>

namespace velnor {

namespace {

void SpawnFork(Game& g, const Entity& e) {
    int s = FindFreeSlot(g, 1, false);
    if (s <= 0) return;
    SpawnEntity(g, s, LightningArgs(kKindLightningFlash, 3, e.x, e.y));
    LightningView f{e};
    LightningView fork{g.Slot(s)};
    fork.LastX() = f.TipX();
    fork.LastY() = f.TipY();
    // The fork leaves across the parent's main direction at half its speed.
    if (std::fabs(f.StepY()) >= std::fabs(f.StepX())) {
        fork.StepX() = f.StepX() * -0.5f;
        fork.StepY() = f.StepY() / 2;
    } else {
        fork.StepX() = f.StepX() / 2;
        fork.StepY() = -f.StepY() / 2;
    }
}

void MoveTip(Game& g, int k) {
    Entity& e = g.Slot(k);
    LightningView f{e};
    if (NextRandom(g) > 0.8) SpawnFork(g, e);
    // The step walks in single precision, as the fields it lives in.
    f.StepX() += CSng(Int(NextRandom(g) * 100.0f - 50.0f));
    f.StepY() += CSng(Int(NextRandom(g) * 100.0f - 50.0f));
    f.LastX() = f.TipX();
    f.LastY() = f.TipY();
    f.TipX() += f.StepX();
    f.TipY() += f.StepY();
    // Pull the step back towards the anchor so the bolt stays around it.
    if (f.TipX() > e.x)
        f.StepX() -= 30;
    else
        f.StepX() += 30;
    if (e.y >= f.TipY())
        f.StepY() += 30;
    else
        f.StepY() -= 30;
    e.hp -= 1;
}

// Only the older half of the trail is drawn: thick and glowing just past the middle, thinner
// towards its end.
void DrawTrail(Game& g, const std::string& trail) {
    const double length = static_cast<double>(trail.size());
    for (size_t i = 0; i < trail.size(); i += kTrailPointChars) {
        const double pos = static_cast<double>(i + 1); // counted from 1
        if (pos < length * 0.5) continue;
        if (TrailDigits(trail, i) == "000" || TrailDigits(trail, i + 3) == "000") continue;
        int x2 = TrailNumber(trail, i + kTrailPointChars);
        int y2 = TrailNumber(trail, i + kTrailPointChars + 3);
        if (x2 == 0 || y2 == 0) continue;
        int x1 = TrailNumber(trail, i) * g.play.Scale,
            y1 = TrailNumber(trail, i + 3) * g.play.Scale;
        x2 *= g.play.Scale;
        y2 *= g.play.Scale;
        Canvas& c = g.assets.canvas;
        if (pos < length * 0.55) {
            c.WideLine(x1, y1, x2, y2, 3, kBgrBlue);
            c.WideLine(x1, y1, x2, y2, 2, kBgrWhite);
        } else if (pos < length * 0.75) {
            c.WideLine(x1, y1, x2, y2, 3, kBgrBlue);
            c.WideLine(x1, y1, x2, y2, 1, kBgrWhite);
        } else if (pos < length * 0.8) {
            c.WideLine(x1, y1, x2, y2, 2, kBgrBlue);
        } else {
            c.WideLine(x1, y1, x2, y2, 1, kBgrBlue);
        }
    }
}

} // namespace

void UpdateFlash(Game& g, int k) {
    Entity& e = g.Slot(k);
    LightningView f{e};
    if (e.points == 1) StartLightning(e, HeldPointDigits);
    if (e.hp > 1 && f.LastX() >= 0 && f.LastX() <= 3200 && f.LastY() >= 0 && f.LastY() <= 2800) {
        MoveTip(g, k);
    } else {
        f.TipX() = 0;
        f.TipY() = 0;
    }
    PushLightningTip(e, HeldPointDigits);
    std::string& trail = f.Trail();
    if (!g.Choices().NoRealtimeEffects && g.Presented()) DrawTrail(g, trail);
    if (TrailReadsZero(trail)) {
        trail.clear();
        e.active = false;
    }
}

void SpawnLightningFlash(Game& g, int32_t steps, double anchorX, double anchorY, double tipX,
                         double tipY) {
    int s = FindFreeSlot(g, 1, false);
    SpawnEntity(g, s, LightningArgs(kKindLightningFlash, steps, anchorX, anchorY));
    LightningView flash{g.Slot(s)}; // into slot -1 when the spawn found no slot
    flash.LastX() = tipX;
    flash.LastY() = tipY;
    flash.StepX() = 0;
    flash.StepY() = 0;
}

} // namespace velnor
