// The table of kinds: every known kind runs in a live stage without fault, and the names
// reach the state dump.
#include "core/kind_ids.h"
#include "core/spawn.h"
#include "game/kinds.h"
#include "game/update.h"
#include "replay/state_dump.h"
#include "test_game.h"

#include <gtest/gtest.h>

using namespace velnor;

TEST(Kinds, TableIsOrderedAndNamed) {
    // Starting below every kind lets a first row of -1 pass; the strict greater-than check then
    // keeps the table in rising order with no kind listed twice.
    int32_t last = -2;
    for (const KindInfo& row : KindTable()) {
        EXPECT_GT(row.kind, last);
        EXPECT_NE(std::string(row.name), "");
        last = row.kind;
    }
    EXPECT_EQ(KindName(kKindPlayerShot), "player shot");
    // Kind 30 has no row, so the name falls back to a text built from the number and the lookup
    // gives null.
    EXPECT_EQ(KindName(30), "unknown kind 30");
    EXPECT_EQ(FindKind(30), nullptr);
}

TEST(Kinds, EveryKindRunsWithDefaultFields) {
    for (const KindInfo& row : KindTable()) {
        if (row.kind == kKindShip) continue; // slot 0 only, covered by the ship's tests
        TestGame t;
        SpawnPlayer(t.g);
        SpawnEntity(t.g, 5,
                    {.active = true, .hp = 1, .anim = 1, .kind = row.kind, .x = 1000, .y = 1000});
        // Each pass updates every active slot in index order, so anything the kind spawns is run
        // as well; sixty passes give timed behaviour a chance to fire.
        for (int pass = 0; pass < 60; ++pass)
            EXPECT_NO_THROW(for (int k = 0; k <= kLastSlot; ++k) if (t.g.Slot(k).active)
                                UpdateEntity(t.g, k))
                << row.name;
    }
}

TEST(Kinds, OnePassKindFreesItself) {
    TestGame t;
    SpawnEntity(t.g, 3, {.active = true, .hp = 1, .kind = kKindOnePass});
    UpdateEntity(t.g, 3);
    EXPECT_FALSE(t.g.Slot(3).active);
}

TEST(Kinds, DumpNamesEachSlotsKind) {
    TestGame t;
    SpawnEntity(t.g, 7, {.active = true, .hp = 1, .kind = kKindGun});
    std::string json = DumpJson(t.g);
    EXPECT_NE(json.find("\"slot\": 7, \"kindName\": \"gun\""), std::string::npos) << json;
}
