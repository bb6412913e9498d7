// The status display printed every pass: score, level, shield and power bars or the MAXIMUM banner.
#include "game/status_display.h"

#include "core/numbers.h"

#include <string>

namespace velnor {

namespace {

constexpr double kFull = 2000; // shield and power at their top

std::string ScoreLine(const Game& g) {
    // Scores are shown ten times larger; a zero score gets no appended 0.
    std::string score = g.Score == 0 ? FormatAt("@@@@@@@@@@", NumberText(g.Score))
                                     : FormatAt("@@@@@@@@@0", NumberText(g.Score));
    return "SCORE " + score + "       HI SCORE " + FormatAt("@@@@@@@@@0", NumberText(g.HiScore));
}

std::string LevelLine(const Game& g) {
    return "LEVEL" + FormatAt("@@@", NumberText(Int((g.Rank / 1000 - 10) * 4 + 1)));
}

std::string Percent(double value) {
    return FormatAt("@@@%", NumberText(Int(value / 20)));
}

// Bars end at fractional pixels; the line snaps them to whole ones.
void Bar(Game& g, double x1, double x2, double y, int32_t colour) {
    g.canvas.Line(CLng(x1), CLng(y), CLng(x2), CLng(y), colour);
}

void DrawMaximumBanner(Game& g, int shift) {
    const int s = g.Scale;
    g.Score = AddClamped(g.Score, 1);
    Bar(g, 10 * s + shift, 150 * s + shift, 235 * s, kBgrRed);
    g.canvas.fontSize = 10 * s;
    g.BannerBlink += 1;
    if (g.BannerBlink >= 1 && g.BannerBlink <= 5)
        g.BannerColour = kBgrYellow;
    else if (g.BannerBlink >= 6 && g.BannerBlink <= 10)
        g.BannerColour = kBgrWhite;
    else if (g.BannerBlink > 10)
        g.BannerBlink = 0;
    g.canvas.PrintShadowed(13 * s + shift, 223 * s, "M  A  X  I  M  U  M", g.BannerColour,
                           kBgrBlack);
    g.canvas.fontSize = 8 * s;
}

void DrawBars(Game& g, int shift) {
    const int s = g.Scale;
    const Entity& player = g.Player();
    g.canvas.drawMode = DrawMode::Copy;
    if (player.hp > 0) {
        int32_t colour = player.hp <= 1000 ? kBgrRed : player.hp == kFull ? kBgrGreen : kBgrWhite;
        Bar(g, 10 * s + shift, (player.hp / 30 + 10) * s + shift, 235 * s, colour);
        g.canvas.PrintShadowed(10 * s + shift, 225 * s, "SHIELD " + Percent(player.hp), kBgrWhite,
                               kBgrBlack);
    }
    if (player.hp > 0) {
        const double power = player.points;
        Bar(g, 90 * s + shift, (power / 33 + 90) * s + shift, 235 * s, kBgrBlue);
        g.canvas.PrintShadowed(90 * s + shift, 225 * s, "POWER " + Percent(power), kBgrWhite,
                               kBgrBlack);
    }
    // Left for whatever draws lines later, the banner's red line of the next passes included.
    g.canvas.drawMode = DrawMode::Merge;
}

} // namespace

void DrawStatusDisplay(Game& g) {
    const int s = g.Scale;
    g.canvas.fontSize = 8 * s;
    g.canvas.italic = false;
    g.canvas.PrintShadowed(5 * s, 5 * s, ScoreLine(g), kBgrWhite, kBgrBlack);
    g.canvas.PrintShadowed(5 * s, 15 * s, LevelLine(g), kBgrWhite, kBgrBlack);

    const Entity& player = g.Player();
    // Out of the way of a ship in the bottom-left corner.
    g.HudShift = player.y > 2080 && player.x < 1600 ? 160 * s : 0;
    if (g.Score > g.HiScore) g.HiScore = g.Score;

    if (player.hp == kFull && player.points == kFull)
        DrawMaximumBanner(g, g.HudShift);
    else
        DrawBars(g, g.HudShift);
}

} // namespace velnor
