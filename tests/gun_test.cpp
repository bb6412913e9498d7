// Attached guns: burst timing, shot speeds, the muzzle on the parent, and dying with it.
#include "behaviours/gun.h"
#include "core/kind_ids.h"
#include "core/kind_views.h"
#include "core/numbers.h"
#include "core/spawn.h"
#include "game/update.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velnor;

namespace {

struct GunGame {
    TestGame t;
    // Declared after t so that t is already built when this reference binds to its game.
    Game& g = t.g;
    // Parent in slot 1 (row 2, 160 × 160) at (1000, 500); gun in slot 2.
    GunGame() {
        // The player is spawned too; the recovery test later sets its damage timer through
        // g.Player().
        SpawnPlayer(g);
        SpawnEntity(g, 1,
                    {.active = true,
                     .hp = 2,
                     .points = 1,
                     .anim = 2,
                     .hittable = true,
                     .kind = kKindDescent,
                     .x = 1000,
                     .y = 500});
        // The gun names slot 1 as its parent; three shots a burst, two passes apart, with speeds
        // stepping by 2 from "10", give the firing passes and speeds the timing test expects.
        SpawnEntity(g, 2,
                    GunArgs({.parent = 1,
                             .shotsPerBurst = 3,
                             .shotInterval = 2,
                             .speedStep = 2,
                             .shotRow = 16,
                             .baseSpeed = "10",
                             .firing = true}));
    }
    Entity& Gun() { return g.Slot(2); }
    // Scans slots 1 to kLastSlot in ascending order, so shots come back in slot order, which is
    // the order the speed checks read them in.
    std::vector<int> Shots() const {
        std::vector<int> out;
        for (int k = 1; k <= kLastSlot; ++k)
            if (g.play.entities[k].active && g.play.entities[k].kind == kKindMover)
                out.push_back(k);
        return out;
    }
    // Counts active entities of any kind the same way; used to show that no gun is left.
    int Count(int kind) const {
        int n = 0;
        for (int k = 1; k <= kLastSlot; ++k)
            if (g.play.entities[k].active && g.play.entities[k].kind == kind) ++n;
        return n;
    }
};

} // namespace

TEST(Gun, BurstTimingAndSpeeds) {
    GunGame s;
    std::vector<int> firing;
    size_t shots = 0;
    // A pass counts as firing when the number of live shots differs from the pass before; 108
    // passes take in the whole first burst, at passes 2, 4 and 6, and the next burst's first shot
    // at 108.
    for (int pass = 1; pass <= 108; ++pass) {
        UpdateGun(s.g, 2);
        if (s.Shots().size() != shots) firing.push_back(pass);
        shots = s.Shots().size();
    }
    EXPECT_EQ(firing, (std::vector<int>{2, 4, 6, 108}));
    std::vector<std::string> speeds;
    // In slot order the speeds are 10 + 2 × 0, 10 + 2 × 1 and 10 + 2 × 2, then 10 again for the
    // new burst's first shot.
    for (int k : s.Shots()) speeds.push_back(EnemyShotView{s.g.Slot(k)}.SpeedText());
    // The count restarts with each burst.
    EXPECT_EQ(speeds, (std::vector<std::string>{"10", "12", "14", "10"}));
    EXPECT_TRUE(s.Gun().active);
}

TEST(Gun, SpeedStepIsAddedInDoublePrecision) {
    GunGame s;
    GunView{s.Gun()}.SpeedStep() = 0.2f;
    GunView{s.Gun()}.BaseSpeed() = "5";
    GunView{s.Gun()}.SinceShot() = 9999; // fires at once
    // With the wait already past, the first pass fires; the third pass, one interval of 2 later,
    // fires the second shot with one speed step added.
    UpdateGun(s.g, 2);
    UpdateGun(s.g, 2);
    UpdateGun(s.g, 2);
    ASSERT_EQ(s.Shots().size(), 2u);
    // The expected text widens the float 0.2f to double before adding, so it is not simply the
    // text of 5.2.
    EXPECT_EQ(EnemyShotView{s.g.Slot(s.Shots()[1])}.SpeedText(),
              NumberText(5 + static_cast<double>(0.2f)));
}

TEST(Gun, MuzzleFollowsTheParent) {
    GunGame s;
    Entity& gun = s.Gun();
    // The gun's own x and y serve as an offset from the parent's centre, not as a place on the
    // screen.
    gun.x = -80;
    gun.y = 80;
    GunView{gun}.SinceShot() = 9999;
    UpdateGun(s.g, 2);
    // Parent centre (1080, 580) + (−80, 80); the 16 × 16 shot is centred there.
    ASSERT_EQ(s.Shots().size(), 1u);
    EXPECT_EQ(s.g.Slot(s.Shots()[0]).x, 1000 - 80);
    EXPECT_EQ(s.g.Slot(s.Shots()[0]).y, 660 - 80);
    s.g.Slot(1).x = 2000.4; // muzzle rounds to 2000
    s.g.Slot(1).y = 100;
    // Two passes, the shot interval, bring the next shot, placed from the parent's new position:
    // centre (2080.4, 180) plus the offset is (2000.4, 260).
    UpdateGun(s.g, 2);
    UpdateGun(s.g, 2);
    ASSERT_EQ(s.Shots().size(), 2u);
    EXPECT_EQ(s.g.Slot(s.Shots()[1]).x, 2000 - 80);
    EXPECT_EQ(s.g.Slot(s.Shots()[1]).y, 260 - 80);
}

TEST(Gun, EndsWithItsParent) {
    struct Case {
        const char* what;
        bool active, hittable;
    };
    // A parent that has been freed and one that can no longer be hit both end the gun.
    for (Case c : {Case{"freed", false, true}, Case{"not hittable", true, false}}) {
        GunGame s;
        s.g.Slot(1).active = c.active;
        s.g.Slot(1).hittable = c.hittable;
        GunView{s.Gun()}.SinceShot() = 9999; // a shot is due: it still goes out in this pass
        UpdateGun(s.g, 2);
        EXPECT_EQ(s.Count(kKindGun), 0) << c.what;
        EXPECT_EQ(s.Shots().size(), 1u) << c.what;
    }
    // With the parent still there, the shot takes the slot the gun has just freed.
    GunGame s;
    s.g.Slot(1).hittable = false;
    GunView{s.Gun()}.SinceShot() = 9999;
    UpdateGun(s.g, 2);
    EXPECT_EQ(s.Shots(), std::vector<int>{2});
    // Not due: it just goes.
    GunGame quiet;
    quiet.g.Slot(1).active = false;
    UpdateGun(quiet.g, 2);
    EXPECT_FALSE(quiet.Gun().active);
    EXPECT_TRUE(quiet.Shots().empty());
}

TEST(Gun, CountsShotsHeldWhileThePlayerRecovers) {
    GunGame s;
    ShipView{s.g.Player()}.DamageTimer() = 50;
    // Six passes span a burst's three shots at passes 2, 4 and 6; while the player's damage timer
    // runs, none of them appears.
    for (int pass = 1; pass <= 6; ++pass) UpdateGun(s.g, 2);
    EXPECT_TRUE(s.Shots().empty());
    EXPECT_EQ(GunView{s.Gun()}.Firing(), 0); // the burst is over all the same
    EXPECT_EQ(GunView{s.Gun()}.ShotsFired(), 0);
}

TEST(Gun, WaitsBackToBackWithNoWaitingLength) {
    GunGame s;
    Entity& gun = s.Gun();
    GunView state{gun};
    state.Firing() = 0;
    state.Pause() = 0;
    // With both the firing state and the pause at 0, a single pass turns firing back on and leaves
    // nothing paused.
    UpdateGun(s.g, 2);
    EXPECT_EQ(state.Firing(), 1);
    EXPECT_EQ(state.Paused(), 0);
}

TEST(Gun, SpeedThatIsNotANumberIsAnError) {
    GunGame s;
    GunView{s.Gun()}.BaseSpeed() = "fast";
    GunView{s.Gun()}.SinceShot() = 9999;
    try {
        UpdateEntity(s.g, 2); // the update names the slot and the kind
        FAIL() << "no error";
    } catch (const GameError& err) {
        std::string what = err.what();
        // The message must carry the kind as a name and a number, the slot, and the bad text in
        // quotes.
        EXPECT_NE(what.find("gun, kind 13"), std::string::npos) << what;
        EXPECT_NE(what.find("slot 2"), std::string::npos) << what;
        EXPECT_NE(what.find("\"fast\""), std::string::npos) << what;
    }
}
