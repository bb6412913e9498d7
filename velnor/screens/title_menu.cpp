// The menu entity (kind 14): title prompt, main menu, option screen and closing message.
// It draws its screen's texts every pass and moves on a fresh press.
#include "title_menu.h"

#include "core/settings_file.h"
#include "pixels/canvas.h"

#include <cmath>
#include <string>

namespace velnor {

namespace {

constexpr int kTextX = 170;
constexpr const char* kCursor = "\xE2\x89\xAB "; // "≫ "
constexpr const char* kNoCursor = "   ";

// Screens and cursor lines of the menu entity.
constexpr int kTitle = 0;
constexpr int kStart = 1;
constexpr int kOption = 2;
constexpr int kExit = 3;
constexpr int kDifficulty = 4;
constexpr int kShotButton = 5;
constexpr int kRapidButton = 7;
constexpr int kBack = 8;
constexpr int kClosing = 99;

// The state as a whole number; anything else matches no screen.
int StateOf(TitleMenuView<Entity> menu) {
    const double s = menu.Screen();
    if (s != std::floor(s) || s < 0 || s > kClosing) return -1;
    return static_cast<int>(s);
}

void Text(Game& g, int y, const std::string& text) {
    g.assets.canvas.PrintShadowed(kTextX * g.play.Scale, y * g.play.Scale, text, kBgrWhite,
                                  kBgrBlack);
}

// A selectable line: the cursor when it is the current line, three spaces otherwise.
void Line(Game& g, int state, int line, int y, const std::string& label) {
    Text(g, y, (state == line ? kCursor : kNoCursor) + label);
}

// The button number of a mask; a mask that is not one button shows no number.
std::string ButtonNumber(int32_t mask) {
    switch (mask) {
    case 1: return "1";
    case 2: return "2";
    case 4: return "3";
    case 8: return "4";
    default: return "";
    }
}

void DrawTexts(Game& g, int state, double blink) {
    switch (state) {
    case kTitle:
        if (blink < 30) Text(g, 120, "PRESS SHOT BUTTON");
        break;
    case kStart:
    case kOption:
    case kExit:
        Text(g, 130, "MENU");
        Line(g, state, kStart, 150, "START");
        Line(g, state, kOption, 160, "OPTION");
        Line(g, state, kExit, 180, "EXIT");
        break;
    case kDifficulty:
    case kShotButton:
    case kRapidButton:
    case kBack:
        Text(g, 120, "OPTION");
        Text(g, 140, "DIFFICULTY");
        Line(g, state, kDifficulty, 150, g.stored.Difficulty);
        Text(g, 170, "KEY CONFIG");
        Line(g, state, kShotButton, 180, "SHOT  BUTTON" + ButtonNumber(g.stored.ShotButton));
        Line(g, state, kRapidButton, 190, "RAPID BUTTON" + ButtonNumber(g.stored.RapidButton));
        Line(g, state, kBack, 220, "BACK");
        break;
    case kClosing: Text(g, 120, "NOW CLOSING..."); break;
    default: break;
    }
}

// Appends this pass's symbols to the history; false when nothing is pressed.
bool ReadInput(Game& g, std::string& history) {
    const auto push = [&history](char symbol) {
        history = (history.empty() ? std::string() : history.substr(history.size() - 1)) + symbol;
    };
    if (g.play.InputButtons < 1) {
        if (g.play.InputY == 0) {
            push('0');
            return false;
        }
        push(g.play.InputY == 1 ? 'D' : 'U');
        return true;
    }
    // Two buttons leave a pair of button symbols, which no action matches.
    static constexpr char kButtonSymbols[] = {'1', '2', '3', '4'};
    for (int bit = 0; bit < 4; ++bit)
        if (g.play.InputButtons & (1 << bit)) push(kButtonSymbols[bit]);
    return true;
}

void LeaveOptions(Game& g, TitleMenuView<Entity> menu) {
    SaveSettings(g);
    menu.Screen() = kStart;
}

void RequestSelectionScreen(Game& g, TitleMenuView<Entity> menu) {
    g.play.StageId = "99";
    g.play.ReloadStage = true;
    menu.e.active = false;
}

// Up and down between the lines of each screen; the lines wrap round.
struct MenuLine {
    int state, up, down;
};
constexpr MenuLine kLines[] = {
    {kStart, kExit, kOption},
    {kOption, kStart, kExit},
    {kExit, kOption, kStart},
    {kDifficulty, kBack, kShotButton},
    {kShotButton, kDifficulty, kRapidButton},
    {kRapidButton, kShotButton, kBack},
    {kBack, kRapidButton, kDifficulty},
};

void Move(TitleMenuView<Entity> menu, int state, char symbol) {
    for (const MenuLine& line : kLines)
        if (line.state == state) menu.Screen() = symbol == 'U' ? line.up : line.down;
}

// A button on a line: button 1 chooses, button 2 goes to EXIT or leaves the options, and
// on the two assignment lines any button becomes the shot or the rapid-fire button.
void Press(Game& g, TitleMenuView<Entity> menu, int state, char symbol) {
    const int32_t mask = 1 << (symbol - '1');
    switch (state) {
    case kTitle:
        if (symbol == '1') menu.Screen() = kStart;
        break;
    case kStart:
        if (symbol == '1') RequestSelectionScreen(g, menu);
        if (symbol == '2') menu.Screen() = kExit;
        break;
    case kOption:
        if (symbol == '1') menu.Screen() = kDifficulty;
        if (symbol == '2') menu.Screen() = kExit;
        break;
    case kExit:
        if (symbol == '1') menu.Screen() = kClosing;
        break;
    case kDifficulty:
        if (symbol == '1')
            g.stored.Difficulty = g.stored.Difficulty == "NORMAL" ? "HARD" : "NORMAL";
        if (symbol == '2') LeaveOptions(g, menu);
        break;
    case kShotButton: g.stored.ShotButton = mask; break;
    case kRapidButton: g.stored.RapidButton = mask; break;
    case kBack:
        if (symbol == '1' || symbol == '2') LeaveOptions(g, menu);
        break;
    default: break;
    }
}

// One fresh press: symbol is '1'..'4', 'U' or 'D'.
void Act(Game& g, TitleMenuView<Entity> menu, int state, char symbol) {
    if (symbol == 'U' || symbol == 'D')
        Move(menu, state, symbol);
    else
        Press(g, menu, state, symbol);
}

} // namespace

void UpdateTitleMenu(Game& g, int k) {
    TitleMenuView menu{g.Slot(k)};
    menu.Blink() += 1;
    g.assets.canvas.italic = false;
    g.assets.canvas.fontSize = 8 * g.play.Scale;
    const int state = StateOf(menu);
    DrawTexts(g, state, menu.Blink());
    if (state == kTitle && menu.Blink() > 40) menu.Blink() = 0;
    if (state == kClosing) {
        g.services->DoEvents();
        g.play.unloadAsked = true; // the pass stops here and the game unloads
        return;
    }
    // Left or right on the difficulty line counts as button 1 for the rest of the pass.
    if (state == kDifficulty && g.play.InputX != 0) g.play.InputButtons = 1;
    if (!ReadInput(g, menu.Input())) return;
    // Only a press after a pass without input acts, so holding an input acts once.
    const std::string& h = menu.Input();
    if (h.size() == 2 && h[0] == '0') Act(g, menu, state, h[1]);
}

} // namespace velnor
