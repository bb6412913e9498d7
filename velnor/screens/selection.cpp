// The selection cursor (kind 23): chooses the combat type and the weapon, then starts stage 1.
// It writes the choice of each page into the loadout and scrolls up one page per confirmation.
#include "selection.h"

#include "core/numbers.h"

#include <string>

namespace velnor {

namespace {

constexpr double kFirstChoiceY = 750;
constexpr double kSecondChoiceY = 1500;

char InputSymbol(const Game& g) {
    if (g.play.InputButtons == 1) return 'B'; // button 1 alone, whatever the shot button is
    if (g.play.InputY == 0) return '0';
    return g.play.InputY == 1 ? 'D' : 'U';
}

void Choose(Game& g, Entity& cursor, int32_t choice, double y) {
    const double page = SelectionCursorView{cursor}.Page();
    if (page == 0)
        g.play.loadout.combatType = choice;
    else if (page == 1)
        g.play.loadout.weapon = choice;
    cursor.y = y;
}

void Confirm(Game& g, Entity& cursor) {
    cursor.y = kFirstChoiceY;
    double& page = SelectionCursorView{cursor}.Page();
    page += 1;
    g.play.ScrollSpeed = 240.0f; // one whole page in the next scroll step
    if (page == 2.0) {
        g.play.StageId = "1";
        g.play.ReloadStage = true;
        cursor.active = false;
    }
}

} // namespace

void UpdateSelectionCursor(Game& g, int k) {
    Entity& cursor = g.Slot(k);
    SelectionCursorView selection{cursor};
    // 239, not 240: after a jump ScrollPos is exactly the page's top row and still above it.
    if (CSng(selection.Page() * 239) < g.play.ScrollPos) g.play.ScrollSpeed = 0;

    std::string& history = selection.Input();
    const char symbol = InputSymbol(g);
    history = (history.empty() ? std::string() : history.substr(history.size() - 1)) + symbol;
    if (symbol == '0') return;

    // Every action needs a pass without input just before it, so nothing held repeats.
    if (history == "0B")
        Confirm(g, cursor);
    else if (history == "0U")
        Choose(g, cursor, 1, kFirstChoiceY);
    else if (history == "0D")
        Choose(g, cursor, 2, kSecondChoiceY);
}

} // namespace velnor
