// Multiplier labels: the kill multiplier's text, shrinking from large to its final size.
#include "labels.h"

#include "core/canvas.h"
#include "core/numbers.h"

namespace velnor {

void UpdateMultiplierLabel(Game& g, int k) {
    Entity& label = g.Slot(k);
    // The form's font stays as the label leaves it for anything printed later in the pass.
    g.canvas.italic = label.realB != 0;
    label.realA += 1;
    const double size = label.vy + label.realA * label.param;
    g.canvas.fontSize = g.Scale * (size > label.vx ? size : label.vx);
    label.hp -= 1;
    if (label.hp < 1) label.active = false; // still printed on its last pass
    if (g.Presented())
        g.canvas.PrintShadowed(CLng(label.x / 10 * g.Scale), CLng(label.y / 10 * g.Scale),
                               label.textA, kBgrWhite, kBgrBlack);
    label.y += 3;
    label.x -= 5;
}

} // namespace velnor
