// The menu entity (kind 14): title prompt, main menu, option screen, closing and their texts.
#include "core/kind_ids.h"
#include "core/spawn.h"
#include "recording_font.h"
#include "screens/title_menu.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace velnor;

namespace {

// The slot every test spawns the menu into and hands to UpdateTitleMenu; Menu() reads it back from
// the same slot.
constexpr int kSlot = 1;
// Put before the selected line in place of the three spaces that start every other line; the
// expected texts below use both forms.
const std::string kCursor = "\xE2\x89\xAB ";

// One pass's input: x and y are stick directions of -1, 0 or 1, and buttons is a mask where button
// n is bit n-1, so kButton3 is 4.
struct Press {
    int x = 0, y = 0, buttons = 0;
};
constexpr Press kButton1{0, 0, 1}, kButton2{0, 0, 2}, kButton3{0, 0, 4}, kButton4{0, 0, 8};
constexpr Press kUp{0, -1, 0}, kDown{0, 1, 0}, kLeft{-1, 0, 0}, kRight{1, 0, 0}, kNothing{};

// Each test gets a freshly loaded 1× game whose canvas prints through a RecordingFont, so every
// pass's texts can be read back, and a menu spawned in kSlot.
struct TitleMenu : ::testing::Test {
    TestGame t;
    Game& g = t.g;
    RecordingFont font;

    TitleMenu() {
        g.assets.canvas.font = &font;
        // As the title script places it.
        SpawnEntity(g, kSlot, {.active = true, .hp = 1, .kind = kKindTitleMenu});
    }
    Entity& Menu() { return g.Slot(kSlot); }
    // Writes the input straight into the play state and runs one menu update. The recorded texts
    // are cleared first, so Texts() and Shows() see only this pass.
    void Pass(Press p) {
        g.play.InputX = static_cast<int16_t>(p.x);
        g.play.InputY = static_cast<int16_t>(p.y);
        g.play.InputButtons = p.buttons;
        font.printed.clear();
        UpdateTitleMenu(g, kSlot);
    }
    // A fresh press: a pass without input, then the input.
    void Fresh(Press p) {
        // Held input acts only once, so the empty pass makes the next one a change of input.
        Pass(kNothing);
        Pass(p);
    }
    // The white texts of the last pass as (y, text); each comes after its black shadow.
    std::vector<std::pair<int, std::string>> Texts() const {
        std::vector<std::pair<int, std::string>> out;
        // Shadows are printed in black, so keeping only white text leaves one entry per shown
        // line.
        for (const PrintedText& p : font.printed)
            if (p.rgb == 0xFFFFFF) out.emplace_back(p.y, p.text);
        return out;
    }
    // Matches whole texts, with the cursor or the three leading spaces counted.
    bool Shows(const std::string& text) const {
        for (const auto& [y, shown] : Texts())
            if (shown == text) return true;
        return false;
    }
};

} // namespace

// The menu's vy is its screen state: 0 the title prompt, 1 to 3 START, OPTION and EXIT, 4, 5, 7
// and 8 the option lines (difficulty, shot button, rapid button, back), with 6 skipped both ways,
// and 99 closing.
TEST_F(TitleMenu, FreshPressesMoveThroughTheScreens) {
    struct Case {
        int state;
        Press input;
        int next;
    };
    // Main-menu lines wrap around and the option lines wrap 8 to 4. Button 2 jumps to EXIT from
    // the main menu and back to 1 from the options. With a two-button mask such as 6, the down
    // direction is ignored as well.
    const std::vector<Case> cases = {
        {0, kButton1, 1},
        {0, kButton2, 0},
        {0, kButton3, 0},
        {0, kButton4, 0},
        {0, kUp, 0},
        {0, kDown, 0},
        {1, kDown, 2},
        {1, kUp, 3},
        {1, kButton2, 3},
        {2, kUp, 1},
        {2, kDown, 3},
        {2, kButton1, 4},
        {2, kButton2, 3},
        {3, kUp, 2},
        {3, kDown, 1},
        {3, kButton1, 99},
        {3, kButton2, 3},
        {4, kUp, 8},
        {4, kDown, 5},
        {5, kUp, 4},
        {5, kDown, 7},
        {7, kUp, 5},
        {7, kDown, 8},
        {8, kUp, 7},
        {8, kDown, 4},
        {4, kButton2, 1},
        {8, kButton1, 1},
        {8, kButton2, 1},
        // The button wins over a direction; two buttons match nothing.
        {2, {0, -1, 1}, 4},
        {1, {0, 0, 3}, 1},
        {2, {0, 1, 6}, 2},
        // Left and right only matter on the difficulty line.
        {5, kRight, 5},
        {1, kLeft, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " input " << c.input.x << ","
                                        << c.input.y << "," << c.input.buttons);
        Menu().vy = c.state;
        // Writing "0" here lets each case act as a fresh press, even right after a case that
        // passed the same input, such as the two kDown cases in a row.
        TitleMenuView{Menu()}.Input() = "0";
        Pass(c.input);
        EXPECT_EQ(Menu().vy, c.next);
        // No case here chooses START, so the slot stays live and StageId keeps its "0".
        EXPECT_TRUE(Menu().active);
        EXPECT_EQ(g.play.StageId, "0");
    }
}

// Button 1 on the prompt opens the menu at START. If it went on acting while held, the next pass
// would choose START and free the slot.
TEST_F(TitleMenu, HeldInputActsOnce) {
    Fresh(kButton1);
    EXPECT_EQ(Menu().vy, 1);
    Pass(kButton1); // still held: does not also choose START
    Pass(kButton1);
    EXPECT_EQ(Menu().vy, 1);
    EXPECT_TRUE(Menu().active);
    // Down held over two passes moves just one line, from 1 to 2.
    Fresh(kDown);
    Pass(kDown);
    EXPECT_EQ(Menu().vy, 2);
    Fresh(kUp);
    EXPECT_EQ(Menu().vy, 1);
}

// START does everything in a single pass: stage "99", a reload request, and the slot freed.
TEST_F(TitleMenu, StartRequestsTheSelectionScreenAndFreesTheSlot) {
    Menu().vy = 1;
    Fresh(kButton1);
    EXPECT_EQ(g.play.StageId, "99");
    EXPECT_TRUE(g.play.ReloadStage);
    EXPECT_FALSE(Menu().active);
}

// EXIT only switches to state 99. The next pass asks for the unload and prints the closing text
// once.
TEST_F(TitleMenu, ExitShowsTheClosingMessageAndUnloads) {
    Menu().vy = 3;
    Fresh(kButton1);
    EXPECT_EQ(Menu().vy, 99);
    EXPECT_FALSE(g.play.unloadAsked);
    Pass(kNothing);
    EXPECT_TRUE(g.play.unloadAsked); // the pass stops and runs the unload
    EXPECT_EQ(Texts(), (std::vector<std::pair<int, std::string>>{{120, "NOW CLOSING..."}}));
}

// Over 82 passes with no input the prompt shows for 29 passes and then hides for 12, a 41-pass
// cycle that starts visible on the first pass.
TEST_F(TitleMenu, PromptBlinksForTwentyNineOfFortyOnePasses) {
    std::string seen;
    for (int i = 0; i < 82; ++i) {
        Pass(kNothing);
        seen += Shows("PRESS SHOT BUTTON") ? '1' : '0';
    }
    const std::string cycle = std::string(29, '1') + std::string(12, '0');
    EXPECT_EQ(seen, cycle + cycle);
}

// Uses its own 2× game. The y values are given at 1× and checked doubled, while x is 340 and the
// size 16 points in this game.
TEST_F(TitleMenu, TextsOfEachScreenAtScale) {
    TestGame big(2);
    Game& g2 = big.g;
    g2.assets.canvas.font = &font;
    // Stored buttons are masks: 8 is shown as BUTTON4.
    g2.stored.RapidButton = 8;
    g2.stored.Difficulty = "HARD";
    SpawnEntity(g2, kSlot, {.active = true, .hp = 1, .kind = kKindTitleMenu});
    using Lines = std::vector<std::pair<int, std::string>>;
    const std::vector<std::pair<int, Lines>> cases = {
        {0, {{120, "PRESS SHOT BUTTON"}}},
        {2, {{130, "MENU"}, {150, "   START"}, {160, kCursor + "OPTION"}, {180, "   EXIT"}}},
        {7,
         {{120, "OPTION"},
          {140, "DIFFICULTY"},
          {150, "   HARD"},
          {170, "KEY CONFIG"},
          {180, "   SHOT  BUTTON1"},
          {190, kCursor + "RAPID BUTTON4"},
          {220, "   BACK"}}},
        {4,
         {{120, "OPTION"},
          {140, "DIFFICULTY"},
          {150, kCursor + "HARD"},
          {170, "KEY CONFIG"},
          {180, "   SHOT  BUTTON1"},
          {190, "   RAPID BUTTON4"},
          {220, "   BACK"}}},
    };
    for (const auto& [state, lines] : cases) {
        SCOPED_TRACE(state);
        g2.Slot(kSlot).vy = state;
        // Reset before every case, so no case depends on what the previous pass left in vx.
        g2.Slot(kSlot).vx = 0;
        // Set before each pass; the check below expects upright text anyway.
        g2.assets.canvas.italic = true;
        font.printed.clear();
        UpdateTitleMenu(g2, kSlot);
        // Every line is printed twice, black shadow first and then white text.
        ASSERT_EQ(font.printed.size(), 2 * lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const PrintedText& shadow = font.printed[2 * i];
            const PrintedText& text = font.printed[2 * i + 1];
            EXPECT_EQ(text.text, lines[i].second);
            EXPECT_EQ(text.x, 340);
            EXPECT_EQ(text.y, 2 * lines[i].first);
            EXPECT_EQ(text.rgb, 0xFFFFFFu);
            EXPECT_EQ(text.points, 16);
            EXPECT_FALSE(text.italic);
            EXPECT_EQ(shadow.text, text.text);
            EXPECT_EQ(shadow.rgb, 0u);
        }
    }
}

// On the shot line a fresh button 3 is stored as its mask 4 and shown as BUTTON3 on the next pass.
// On the rapid line button 2 is stored as 2, ShotButton keeps 4, and the state does not move.
TEST_F(TitleMenu, ButtonLinesTakeThePressedButton) {
    Menu().vy = 5;
    Fresh(kButton3);
    EXPECT_EQ(g.stored.ShotButton, 4);
    Pass(kNothing);
    EXPECT_TRUE(Shows(kCursor + "SHOT  BUTTON3"));
    Menu().vy = 7;
    Fresh(kButton2);
    EXPECT_EQ(g.stored.RapidButton, 2);
    EXPECT_EQ(g.stored.ShotButton, 4);
    EXPECT_EQ(g.stored.BombButton, 2);
    EXPECT_EQ(Menu().vy, 7);
}

// Left or right on the difficulty line becomes button 1, which toggles between NORMAL and HARD.
// Going from right straight to left counts as the same held input, so only the fresh presses
// toggle: NORMAL to HARD, back to NORMAL, then HARD again.
TEST_F(TitleMenu, LeftOrRightHeldTogglesDifficultyOnce) {
    Menu().vy = 4;
    Fresh(kRight);
    EXPECT_EQ(g.stored.Difficulty, "HARD");
    EXPECT_EQ(g.play.InputButtons, 1); // counts as button 1 for the rest of the pass
    Pass(kRight);
    Pass(kLeft);
    EXPECT_EQ(g.stored.Difficulty, "HARD");
    Fresh(kLeft);
    EXPECT_EQ(g.stored.Difficulty, "NORMAL");
    Fresh(kButton1);
    EXPECT_EQ(g.stored.Difficulty, "HARD");
    EXPECT_EQ(Menu().vy, 4);
}

// Leaving the options by button 2 on the difficulty line, or by button 1 or 2 on BACK, writes the
// settings and returns to state 1. Moving, toggling or remapping writes nothing. With HARD stored,
// a save sets bit 0x40 of byte 2.
TEST_F(TitleMenu, LeavingTheOptionsSaves) {
    g.stored.Difficulty = "HARD";
    struct Case {
        int state;
        Press input;
        bool saves;
    };
    const std::vector<Case> cases = {
        {4, kButton2, true}, {8, kButton1, true},  {8, kButton2, true},
        {4, kDown, false},   {4, kButton1, false}, {5, kButton3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Cleared for every case, so a set bit can only come from this case's save.
        t.services.settings = {};
        Menu().vy = c.state;
        Fresh(c.input);
        EXPECT_EQ(t.services.settings[2] & 0x40, c.saves ? 0x40 : 0) << "difficulty bit";
        if (c.saves) {
            EXPECT_EQ(Menu().vy, 1);
        }
    }
}
