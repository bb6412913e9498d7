// Stage start and the script step: due lines, the player line, halting, bad lines.
#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/stage.h"
#include "test_game.h"

#include "../bench/alloc_counter.h"

#include <gtest/gtest.h>

#include <string>

using namespace velnor;

namespace {

// Stage 5 with its own script and a 320 × 480 map whose top row is red.
struct ScriptedStage : TestGame {
    explicit ScriptedStage(const std::string& text, int scale = 1) : TestGame(scale) {
        g.assets.scripts[5] = {"test.txt", text};
        map.Fill({0, 0, 320, 1}, 0xFF0000);
        g.assets.stageMap = [this](int stage) {
            EXPECT_EQ(stage, 5);
            return std::make_shared<const PackedPicture>(map);
        };
        g.play.StageId = "5";
        ActivateMainLoop(g);
    }
    Surface map{320, 480, 0x202020};
    int Live() {
        int n = 0;
        for (int k = 1; k <= kLastSlot; ++k) n += g.Slot(k).active;
        return n;
    }
};

// Kind 30 has no behaviour, so the spawned entities just sit there.
const std::string kEnemy = ",1,0,0,0,0,0,0,1,30,0,-5000,0,100,0.01,6,8,5.5,50,0\r\n";

} // namespace

TEST(StageStart, ResetsAndFreesSlotsButKeepsThePlayer) {
    ScriptedStage s("stage,05,480,0\r\n");
    Game& g = s.g;
    g.Player().active = true;
    g.Slot(7).active = true;
    g.play.Score = 99;
    g.play.Seed = 1.5f;
    g.stored.Difficulty = "HARD";
    RunPass(g);
    EXPECT_TRUE(g.Player().active);
    EXPECT_FALSE(g.Slot(7).active);
    EXPECT_EQ(g.play.Score, 0);
    EXPECT_EQ(g.play.Rank, 20000);
    EXPECT_FALSE(g.play.ReloadStage);
    EXPECT_NE(
        std::find(s.services.soundLog.begin(), s.services.soundLog.end(), "1 music brumo/bgm05"),
        s.services.soundLog.end());
}

TEST(ScriptStep, TitleWithSpeedZeroFiresItsLineAtOnce) {
    ScriptedStage s("stage,00,240,0\r\nenemy,4000,1,0,0,0,0,0,0,0,14,0,0,0,0,0,0,0,0,0,0\r\n");
    RunPass(s.g); // stage line
    EXPECT_EQ(s.g.play.ScrollPos, 0.0f);
    RunPass(s.g);
    EXPECT_EQ(s.g.Slot(1).kind, kKindTitleMenu);
    EXPECT_EQ(s.g.Slot(1).bonusBase, 101);
    EXPECT_EQ(s.g.play.ScrollPos, 0.0f);
}

TEST(ScriptStep, DueEnemyLinesRunTogetherAndPlayerWaitsForTheNextPass) {
    ScriptedStage s("stage,05,480,1\r\nenemy,240" + kEnemy + "enemy,240" + kEnemy +
                    "player\r\nenemy,100" + kEnemy);
    Game& g = s.g;
    RunPass(g);
    EXPECT_EQ(g.play.ScrollPos, 239.0f); // 480 − 240, then the first scroll step
    RunPass(g);
    EXPECT_EQ(s.Live(), 2);
    EXPECT_FALSE(g.Player().active);
    EXPECT_EQ(g.Slot(1).vx, 100);
    EXPECT_EQ(g.Slot(1).realC, 50.0f);
    EXPECT_EQ(g.Slot(1).x, -5000);
    RunPass(g);
    EXPECT_TRUE(g.Player().active);
    EXPECT_EQ(s.Live(), 2); // trigger 100 is not due before the scroll reaches it
    while (g.play.ScrollPos > 100) RunPass(g);
    RunPass(g);
    EXPECT_EQ(s.Live(), 3);
}

TEST(ScriptStep, UnknownKeywordHaltsTheScript) {
    ScriptedStage s("stage,05,480,0\r\nboss,1\r\nenemy,4000" + kEnemy);
    for (int i = 0; i < 5; ++i) RunPass(s.g);
    EXPECT_EQ(s.Live(), 0);
    EXPECT_EQ(s.g.play.LineIndex, 1);
}

TEST(ScriptStep, ScriptWithoutFinalLineEndJustEnds) {
    ScriptedStage s("stage,05,480,0\r\nenemy,4000" + kEnemy.substr(0, kEnemy.size() - 2));
    for (int i = 0; i < 4; ++i) RunPass(s.g);
    EXPECT_EQ(s.Live(), 1);
}

TEST(ScriptStep, SelectionCursorKeepsItsQuotedText) {
    ScriptedStage s("stage,99,480,0\r\n" // the fixture's map is 480 rows tall
                    "enemy,999,1,0,86,false,1,1,false,false,23,0,500,750,0,0,0,0,0,0,\"BB\"\r\n");
    RunPass(s.g);
    ScriptStep(s.g); // the cursor's own update would start rewriting its text
    EXPECT_EQ(s.g.Slot(1).textA, "\"BB\"");
    EXPECT_EQ(s.g.Slot(1).kind, kKindSelectionCursor);
    EXPECT_FALSE(s.g.Slot(1).animLoop);
}

TEST(ScriptStep, StageLineMapDrawsAsIfStretchedToDrawingScale) {
    // A whole height is kept at the map's size and doubled as it is drawn; a half row cannot be
    // doubled evenly and is stretched at once. Either way the form shows what a copy from the
    // map stretched to double size shows, at the top, the middle and the last rows.
    struct Case {
        const char* height;
        int storedWidth;
    } cases[] = {{"480", 322}, {"480.5", 644}};
    for (const Case& c : cases) {
        ScriptedStage s(std::string("stage,05,") + c.height + ",0\r\n", 2);
        Game& g = s.g;
        RunPass(g);
        EXPECT_EQ(g.assets.wkPicture.Width(), c.storedWidth) << c.height;
        const double height = std::stod(c.height);
        const int h = CLng(height);
        Surface stretched(644, (h + 2) * 2, kBlack);
        stretched.Fill({0, 0, 640, h * 2}, kWhite);
        StretchBlt(stretched, {0, 0, 640, CLng(height * 2)}, s.map, {0, 0, 320, h}, Rop::SrcAnd);
        for (float scroll : {0.0f, 0.5f, 123.0f, 240.0f, 241.5f, 300.0f}) {
            g.play.ScrollPos = scroll;
            g.play.SkipCounter = g.Choices().FrameSkip;
            Surface want = g.assets.canvas.surface;
            BitBlt(want, 0, 0, 640, 480, stretched, 0, CLng(scroll * 2.0), Rop::SrcCopy);
            DrawMap(g);
            EXPECT_TRUE(g.assets.canvas.surface.Pixels() == want.Pixels())
                << "height " << c.height << ", scroll " << scroll;
        }
    }
}

TEST(ScriptStep, BadEnemyLinesNameScriptLineColumnAndText) {
    struct Case {
        std::string line, message;
    } cases[] = {
        {"enemy,4000,1,0", "test.txt, line 2, column 4: missing, there are 4 of 21 fields"},
        {"enemy,4000,1,zero,0,0,0,0,0,1,16,0,-5000,0,100,0.01,6,8,5.5,50,0",
         "test.txt, line 2, column 3: \"zero\" is not a number"},
        {"enemy,4000,40000,0,0,0,0,0,0,1,16,0,-5000,0,100,0.01,6,8,5.5,50,0",
         "test.txt, line 2, column 2: \"40000\" is outside -32768..32767"},
        {"enemy,4000,1,0,0,maybe,0,0,0,1,16,0,-5000,0,100,0.01,6,8,5.5,50,0",
         "test.txt, line 2, column 5: \"maybe\" is neither true, false nor a number"},
        {"enemy,1e39,1,0,0,0,0,0,0,1,30,0,0,0,0,0,0,0,0,0,0",
         "test.txt, line 2, column 1: \"1e39\" is outside the single-precision range"},
        {"enemy,4000,1,0,2,1,1,1,0,1,2,0,1000,0,0,0,0,0,0,0,G",
         "test.txt, line 2, column 20: \"G\" is not a number"},
    };
    for (const Case& c : cases) {
        ScriptedStage s("stage,05,480,0\r\n" + c.line + "\r\n");
        RunPass(s.g);
        try {
            RunPass(s.g);
            ADD_FAILURE() << "no error for " << c.line;
        } catch (const GameError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ScriptStep, BooleansAndRoundingFollowTheScriptRules) {
    ScriptedStage s("stage,05,480,0\r\n"
                    "enemy,4000,2.5,3.5,0,TRUE,1,1,0,-1,9,0,12,13,0,0,0,0,0,0,0\r\n");
    RunPass(s.g);
    RunPass(s.g);
    const Entity& e = s.g.Slot(1);
    EXPECT_EQ(e.hp, 2);     // halves to even
    EXPECT_EQ(e.points, 4); // halves to even
    EXPECT_TRUE(e.animLoop);
    EXPECT_FALSE(e.hurtsPlayer);
    EXPECT_TRUE(e.hittable);
}

// A definition spawner's line: the rest of the line after its 20th comma is its text, up to
// three definitions separated by "|"; other lines still end at their 20th column.
TEST(ScriptStep, DefinitionSpawnerLineTakesTheRestOfTheLine) {
    const std::string a = "true,5,10,2,true,1,1,false,true,9,0,0,0,3,20,0,0,0,0,A,0,0,0,0,0,0,0,0";
    const std::string b = "1,7,0,6,0,2,1,0,0,12,4,1500,100,0,1.5,0,0,0,0,x,y,z,1,2,3,4,5,6";
    const std::string head = "enemy,4000,2,0,0,0,1,1,0,0,25,0,1000,500,40,-30,100,50,2,0,";
    struct Case {
        std::string text;
        std::string textA, textB, textC;
    } cases[] = {
        {a, a, "0", "0"},
        {a + "|" + b, a, b, "0"},
        {a + "|" + b + "|" + b, a, b, b},
    };
    for (const Case& c : cases) {
        ScriptedStage s("stage,05,480,0\r\n" + head + c.text + "\r\n");
        RunPass(s.g);
        ScriptStep(s.g);
        const Entity& e = s.g.Slot(1);
        EXPECT_EQ(e.kind, kKindDefinitionSpawner);
        EXPECT_EQ(e.textA, c.textA);
        EXPECT_EQ(e.textB, c.textB);
        EXPECT_EQ(e.textC, c.textC);
    }
    ScriptedStage four("stage,05,480,0\r\n" + head + a + "|" + a + "|" + a + "|" + a + "\r\n");
    RunPass(four.g);
    try {
        ScriptStep(four.g);
        ADD_FAILURE() << "four definitions accepted";
    } catch (const GameError& e) {
        EXPECT_NE(std::string(e.what()).find("test.txt, line 2, column 20: \"true\" and what "
                                             "follows hold 4 definitions separated by \"|\", "
                                             "at most 3"),
                  std::string::npos)
            << e.what();
    }
    ScriptedStage other(
        "stage,05,480,0\r\nenemy,4000,1,0,0,0,0,0,0,1,30,0,0,0,0,0,0,0,0,0,G,H\r\n");
    RunPass(other.g);
    ScriptStep(other.g);
    EXPECT_EQ(other.g.Slot(1).textA, "G");
    EXPECT_EQ(other.g.Slot(1).textB, "0");
}

TEST(ScriptStep, PlacedDefinitionSpawnerFiresInPlay) {
    const std::string a = "true,5,10,2,true,1,1,false,true,9,0,0,0,3,20,0,0,0,0,A,0,0,0,0,0,0,0,0";
    const std::string b = "1,7,0,6,0,2,1,0,0,30,4,1500,100,0,1.5,0,0,0,0,x,y,z,1,2,3,4,5,6";
    ScriptedStage s("stage,05,480,0\r\n"
                    "enemy,4000,2,0,0,0,1,1,0,0,25,0,1000,500,40,-30,100,50,2,0," +
                    a + "|" + b + "\r\n");
    for (int pass = 0; pass < 10; ++pass) RunPass(s.g);
    int movers = 0, parked = 0;
    for (int k = 1; k <= kLastSlot; ++k) {
        const Entity& e = s.g.Slot(k);
        if (!e.active) continue;
        movers += e.kind == kKindMover;
        parked += e.kind == 30;
        EXPECT_NE(e.kind, kKindDefinitionSpawner) << "two firings, then the spawner is gone";
    }
    EXPECT_EQ(movers, 2);
    EXPECT_EQ(parked, 2);
}

// A spawner's definitions are split once, when its line is read: a firing costs the same
// whatever items beyond the 28th its definitions carry, however many firings there are.
TEST(ScriptStep, PlacedDefinitionSpawnerSplitsItsDefinitionsOnce) {
    // Children that are not active: nothing accumulates over the firings.
    const std::string def =
        "false,1,0,0,false,1,1,false,false,-1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    std::string ignored;
    for (int i = 0; i < 500; ++i) ignored += ",an item past the 28th, ignored";
    auto firingAllocations = [&](const std::string& extra) {
        ScriptedStage s("stage,05,480,0\r\n"
                        "enemy,4000,30,0,0,0,1,1,0,0,25,0,1000,500,0,0,0,0,0,0," +
                        def + extra + "|" + def + extra + "|" + def + extra + "\r\n");
        RunPass(s.g); // the stage line
        RunPass(s.g); // the spawner's line, and its first firing
        const int64_t before = bench::AllocationCount();
        for (int pass = 0; pass < 20; ++pass) RunPass(s.g);
        EXPECT_EQ(s.g.Slot(1).kind, kKindDefinitionSpawner);
        EXPECT_EQ(s.g.Slot(1).hp, 9) << "it fired at every pass";
        return bench::AllocationCount() - before;
    };
    EXPECT_EQ(firingAllocations(ignored), firingAllocations(""));
}
