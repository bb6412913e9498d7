// The lightning bolt (kind 21): a jagged line that climbs from its start point towards its
// end height, drifting sideways but steered back to the ship's centre line, forking now and
// then; its trail of tip points is drawn in blue and white and then runs out.
#include "player/bolt.h"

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

bool CanGrow(const Entity& e) {
    LightningView b{e};
    return e.hp > 1 && b.LastX() > 5 && b.LastX() <= 3200 && e.y < b.LastY() && b.LastY() <= 2800;
}

// The fork starts at the tip and leans the other way at half the drift.
void Fork(Game& g, const Entity& e) {
    int s = FindFreeSlot(g, 1, false);
    if (s <= 0) return;
    LightningView b{e};
    SpawnLightningBolt(g, s, CLng(e.hp / 2), e.x, e.y, b.TipX(), b.TipY());
    LightningView fork{g.Slot(s)};
    fork.StepX() = -b.StepX() / 2;
    fork.StepY() = b.StepY();
}

void Grow(Game& g, Entity& e) {
    LightningView b{e};
    float r = NextRandom(g);
    if (e.hp < 12 && (r > 0.7 || e.hp == 3)) Fork(g, e);
    b.StepX() += static_cast<float>(Int(NextRandom(g) * 70.0f - 35.0f));
    b.StepY() += static_cast<float>(Int(NextRandom(g) * -35.0f));
    b.LastX() = b.TipX() > 0 ? b.TipX() : 5;
    b.LastY() = b.TipY() > 0 ? b.TipY() : 5;
    b.TipX() = b.TipX() + b.StepX() > 0 ? b.TipX() + b.StepX() : 5;
    b.TipY() = b.TipY() + b.StepY() > 0 ? b.TipY() + b.StepY() : 5;
    // The tip never strays more than 32 pixels from the anchor.
    if (b.TipX() > e.x + 320) {
        b.TipX() = e.x + NextRandom(g) * 100.0f;
        b.StepX() = b.StepX() / 2;
    } else if (b.TipX() < e.x - 320) {
        b.TipX() = e.x - NextRandom(g) * 100.0f;
        b.StepX() = b.StepX() / 2;
    }
    b.StepX() += b.TipX() <= g.Player().x + 80 ? 30 : -30;
    b.StepY() -= 5;
    e.hp -= 1;
}

// Newest segments thick and white-hot, older ones thinner and blue; the oldest not at all.
void DrawAgedSegment(Canvas& c, double i, double length, int x1, int y1, int x2, int y2) {
    if (i < 0.05 * length) {
        c.WideLine(x1, y1, x2, y2, 3, kBgrBlue);
        c.WideLine(x1, y1, x2, y2, 2, kBgrWhite);
    } else if (i < 0.3 * length) {
        c.WideLine(x1, y1, x2, y2, 3, kBgrBlue);
        c.WideLine(x1, y1, x2, y2, 1, kBgrWhite);
    } else if (i < 0.6 * length) {
        c.WideLine(x1, y1, x2, y2, 2, kBgrBlue);
    } else if (i < 0.8 * length) {
        c.WideLine(x1, y1, x2, y2, 1, kBgrBlue);
    }
}

// The whole bolt slides sideways by half of the ship's movement since it was made.
void DrawBolt(Game& g, const Entity& b) {
    const std::string& trail = LightningView{b}.Trail();
    const int s = g.play.Scale;
    const double shift = (g.Player().x + 80 - b.x) / 20;
    const double length = static_cast<double>(trail.size());
    for (size_t pos = 0; pos < trail.size(); pos += kTrailPointChars) {
        if (TrailDigits(trail, pos) == "000" || TrailDigits(trail, pos + 3) == "000") continue;
        int c = TrailNumber(trail, pos + 6), d = TrailNumber(trail, pos + 9);
        if (c == 0 || d == 0) continue;
        int a = TrailNumber(trail, pos), bb = TrailNumber(trail, pos + 3);
        DrawAgedSegment(g.assets.canvas, static_cast<double>(pos + 1), length, CLng(s * a + shift),
                        s * bb, CLng(s * c + shift), s * d);
    }
}

} // namespace

void SpawnLightningBolt(Game& g, int s, int32_t hp, double x, double y, double tipX, double tipY) {
    SpawnArgs a = LightningArgs(kKindLightningBolt, hp, x, y);
    LightningView bolt{a};
    bolt.LastX() = tipX;
    bolt.LastY() = tipY;
    SpawnEntity(g, s, a);
}

void UpdateBolt(Game& g, int k) {
    Entity& e = g.Slot(k);
    LightningView b{e};
    if (e.points == 1) StartLightning(e, PointDigits);
    if (CanGrow(e)) {
        Grow(g, e);
    } else {
        b.TipX() = 0;
        b.TipY() = 0;
    }
    PushLightningTip(e, PointDigits);
    if (!g.Choices().NoRealtimeEffects && g.Presented()) DrawBolt(g, e);
    if (TrailReadsZero(b.Trail())) {
        b.Trail().clear();
        e.active = false;
    }
}

} // namespace velnor
