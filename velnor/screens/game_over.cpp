// The game-over screen (kind 15): a pause, the message, and back to the title on button 1.
#include "screens/game_over.h"

#include "pixels/canvas.h"

namespace velnor {

void UpdateGameOver(Game& g, int k) {
    Entity& e = g.Slot(k);
    GameOverView screen{e};
    screen.Shown() += 1;
    g.assets.canvas.fontSize = 8 * g.play.Scale;
    g.assets.canvas.italic = false;
    if (screen.Shown() <= 180) return; // about three seconds of quiet first
    g.assets.canvas.PrintShadowed(100 * g.play.Scale, 120 * g.play.Scale, "G A M E   O V E R",
                                  kBgrWhite, kBgrBlack);
    // Button 1 itself, whatever the shot button is: pressed, then released.
    if (g.play.InputButtons & 1) {
        screen.ButtonHeld() = "1";
        return;
    }
    if (screen.ButtonHeld() == "1") {
        screen.Shown() = 180;
        g.play.StageId = "0";
        g.play.ReloadStage = true;
        e.active = false;
    }
    screen.ButtonHeld() = "0";
}

} // namespace velnor
