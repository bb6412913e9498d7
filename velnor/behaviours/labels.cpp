// Multiplier labels: the kill multiplier's text, shrinking from large to its final size, or
// with the simple display, small digit sprites that drift away.
#include "labels.h"

#include "core/kind_ids.h"
#include "core/numbers.h"
#include "core/spawn.h"
#include "pixels/canvas.h"

namespace velnor {

void UpdateMultiplierLabel(Game& g, int k) {
    Entity& e = g.Slot(k);
    MultiplierLabelView label{e};
    // The form's font stays as the label leaves it for anything printed later in the pass.
    g.assets.canvas.italic = label.Italic() != 0;
    label.Age() += 1;
    const double size = label.StartSize() + label.Age() * label.Growth();
    g.assets.canvas.fontSize = g.play.Scale * (size > label.FinalSize() ? size : label.FinalSize());
    e.hp -= 1;
    if (e.hp < 1) e.active = false; // still printed on its last pass
    if (g.Presented())
        g.assets.canvas.PrintShadowed(CLng(e.x / 10 * g.play.Scale), CLng(e.y / 10 * g.play.Scale),
                                      label.Text(), kBgrWhite, kBgrBlack);
    e.y += 3;
    e.x -= 5;
}

namespace {

// A glyph of the small font (row 78) or the "x100" picture (row 79), in a free slot only.
void SpawnGlyph(Game& g, const Entity& label, int anim, int frame, double x) {
    SpawnEntity(g, FindFreeSlot(g, 1, true),
                {.active = true,
                 .hp = CInt(label.hp),
                 .points = 0,
                 .anim = anim,
                 .animLoop = false,
                 .frame = frame,
                 .tick = 0,
                 .kind = kKindGlyph,
                 .x = x,
                 .y = label.y});
}

// The cell of a digit of the label's text: cells 1..10 are "0".."9".
int DigitCell(const std::string& text, size_t pos) {
    std::string_view digit = pos < text.size() ? std::string_view(text).substr(pos, 1) : "";
    return static_cast<int>(Val(digit)) + 1;
}

} // namespace

void UpdateSimpleMultiplier(Game& g, int k) {
    Entity& label = g.Slot(k);
    const std::string& text = MultiplierLabelView{label}.Text();
    if (text.starts_with("x100")) {
        SpawnGlyph(g, label, 79, 1, label.x);
    } else {
        // The multiplication sign, then the digits, 6 pixels apart.
        SpawnGlyph(g, label, 78, 11, label.x);
        SpawnGlyph(g, label, 78, DigitCell(text, 1), label.x + 60);
        if (text.size() == 3) SpawnGlyph(g, label, 78, DigitCell(text, 2), label.x + 120);
    }
    label.active = false;
}

void UpdateMultiplierGlyph(Game& g, int k) {
    Entity& glyph = g.Slot(k);
    glyph.tick = 1; // the cell never advances
    glyph.hp -= 1;
    if (glyph.hp < 1) glyph.active = false; // it still moves on its last pass
    glyph.y += 3;
    glyph.x -= 5;
}

} // namespace velnor
