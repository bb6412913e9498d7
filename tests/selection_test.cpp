// The selection cursor (kind 23): fresh presses, the two pages, the loadout and the scroll stop.
#include "core/kind_ids.h"
#include "core/spawn.h"
#include "screens/selection.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velnor;

namespace {

// The cursor lives in slot 1.
constexpr int kSlot = 1;

// Each test starts with the cursor on page 0 (vy 0) at y 750, the map at scroll position 480 and
// standing still.
struct Selection : ::testing::Test {
    TestGame t;
    Game& g = t.g;

    Selection() {
        // As the selection script places it, on the bottom page of the map.
        SpawnEntity(g, kSlot,
                    {.active = true,
                     .hp = 1,
                     .anim = 86,
                     .frame = 1,
                     .tick = 1,
                     .kind = kKindSelectionCursor,
                     .x = 500,
                     .y = 750});
        // The same value is written back before each pass in FirstUpdateNeverActs, so every one of
        // those passes counts as a first update.
        SelectionCursorView{Cursor()}.Input() = "\"BB\"";
        g.play.ScrollPos = 480;
        g.play.ScrollSpeed = 0;
    }
    Entity& Cursor() { return g.Slot(kSlot); }
    // A pass sets the stick and buttons, then runs exactly one cursor update.
    void Pass(int y, int buttons) {
        g.play.InputY = static_cast<int16_t>(y);
        g.play.InputButtons = buttons;
        UpdateSelectionCursor(g, kSlot);
    }
    // A fresh press: a pass without input, then the input.
    void Fresh(int y, int buttons) {
        Pass(0, 0);
        Pass(y, buttons);
    }
};

} // namespace

TEST_F(Selection, FirstUpdateNeverActs) {
    for (int buttons : {0, 1}) {
        for (int y : {-1, 0, 1}) {
            SCOPED_TRACE(testing::Message() << y << "," << buttons);
            SelectionCursorView{Cursor()}.Input() = "\"BB\"";
            Pass(y, buttons);
            EXPECT_EQ(Cursor().vy, 0);
            EXPECT_EQ(Cursor().y, 750);
            EXPECT_EQ(g.play.loadout.combatType, 0);
        }
    }
}

// The button is still held on the second pass, so it is not taken as a press. It only selects once
// it has been released and pressed again.
TEST_F(Selection, ButtonHeldFromTheTitleSelectsNothing) {
    Pass(0, 1);
    Pass(0, 1);
    EXPECT_EQ(Cursor().vy, 0);
    EXPECT_EQ(g.play.ScrollSpeed, 0);
    Fresh(0, 1);
    EXPECT_EQ(Cursor().vy, 1);
}

// With Input set to "0", the very first pass already acts. ShotButton is set to 2 to show that
// confirm is tied to button 1 alone.
TEST_F(Selection, InputSymbols) {
    struct Case {
        int y, buttons;
        double page, cursorY;
        int combatType;
    };
    const std::vector<Case> cases = {
        {0, 1, 1, 750, 0}, // confirm
        {1, 1, 1, 750, 0}, // the button wins over a direction
        {-1, 1, 1, 750, 0},
        {1, 0, 0, 1500, 2}, // down
        {1, 3, 0, 1500, 2}, // button 1 with another is no confirm
        {0, 3, 0, 750, 0},
        {0, 2, 0, 750, 0}, // the configured shot button is not the confirm button
    };
    g.stored.ShotButton = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "," << c.buttons);
        Cursor().vy = 0;
        Cursor().y = 750;
        SelectionCursorView{Cursor()}.Input() = "0";
        g.play.loadout = {};
        Pass(c.y, c.buttons);
        EXPECT_EQ(Cursor().vy, c.page);
        EXPECT_EQ(Cursor().y, c.cursorY);
        EXPECT_EQ(g.play.loadout.combatType, c.combatType);
    }
}

// A second down stays on the lower choice, at combatType 2 and y 1500. Going back up gives
// combatType 1, while 0 stays the value before any choice.
TEST_F(Selection, DownTwiceStaysOnTheSecondChoice) {
    Pass(0, 0);
    Fresh(1, 0);
    Fresh(1, 0);
    EXPECT_EQ(g.play.loadout.combatType, 2);
    EXPECT_EQ(Cursor().y, 1500);
    Fresh(-1, 0);
    Fresh(-1, 0);
    EXPECT_EQ(g.play.loadout.combatType, 1);
    EXPECT_EQ(Cursor().y, 750);
}

// Confirming page 0 sets the page to 1 and the scroll speed to 240. Confirming page 1 ends the
// cursor and requests stage "1". The loadout stays at zero because no direction was ever chosen.
TEST_F(Selection, ConfirmingBothPagesStartsStageOne) {
    Pass(0, 0);
    Fresh(0, 1);
    EXPECT_EQ(Cursor().vy, 1);
    EXPECT_EQ(g.play.ScrollSpeed, 240.0f);
    EXPECT_TRUE(Cursor().active);
    g.play.ScrollPos = 240; // the map has jumped one page
    Fresh(0, 1);
    EXPECT_FALSE(Cursor().active);
    EXPECT_EQ(g.play.StageId, "1");
    EXPECT_TRUE(g.play.ReloadStage);
    EXPECT_EQ(g.play.ScrollSpeed, 240.0f);
    EXPECT_EQ(g.play.loadout.combatType, 0);
    EXPECT_EQ(g.play.loadout.weapon, 0);
    EXPECT_EQ(g.play.loadout.option, 0);
}

// The down held while confirming page 0 carries no meaning on page 1 until it is let go. A fresh
// down then picks weapon 2 and keeps combatType 2 from page 0.
TEST_F(Selection, DirectionHeldAcrossPagesWaitsForRelease) {
    Pass(0, 0);
    Fresh(1, 0);
    Pass(0, 0);
    Pass(1, 1); // confirm with down still held
    EXPECT_EQ(Cursor().vy, 1);
    EXPECT_EQ(Cursor().y, 750);
    Pass(1, 0);
    Pass(1, 0);
    EXPECT_EQ(Cursor().y, 750);
    EXPECT_EQ(g.play.loadout.weapon, 0);
    Fresh(1, 0);
    EXPECT_EQ(g.play.loadout.weapon, 2);
    EXPECT_EQ(g.play.loadout.combatType, 2);
    EXPECT_EQ(Cursor().y, 1500);
}

// Each case sets the page, the scroll position and a speed of 240, then runs one idle pass. The
// speed drops to 0 only at 480 for page 0 or 240 for page 1; at 239 it stays at 240.
TEST_F(Selection, ScrollStopsOnThePage) {
    struct Case {
        double page;
        float scrollPos;
        float speedAfter;
    };
    const std::vector<Case> cases = {
        {0, 480, 0},
        {1, 240, 0},
        {1, 239, 240},
        {0, 0, 240},
        // 239 × page just below 240 rounds to 240 in single precision: not below.
        {240.0 / 239 - 1e-12, 240, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scrollPos);
        Cursor().vy = c.page;
        g.play.ScrollPos = c.scrollPos;
        g.play.ScrollSpeed = 240;
        Pass(0, 0);
        EXPECT_EQ(g.play.ScrollSpeed, c.speedAfter);
    }
}
