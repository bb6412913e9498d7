// The status display printed every pass: score, level, shield and power bars or the MAXIMUM banner.
#include "game/status_display.h"

#include "core/numbers.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace velnor {

namespace {

constexpr double kFull = 2000; // shield and power at their top

// The status texts are put together in a fixed buffer every pass, never on the heap; none is
// near its size.
class StatusText {
  public:
    StatusText& operator<<(std::string_view part) {
        const size_t n = std::min(part.size(), sizeof text_ - size_);
        std::memcpy(text_ + size_, part.data(), n);
        size_ += n;
        return *this;
    }
    operator std::string_view() const { return {text_, size_}; }

  private:
    char text_[64];
    size_t size_ = 0;
};

StatusText ScoreLine(const Game& g) {
    // Scores are shown ten times larger; a zero score gets no appended 0.
    StatusText line;
    line << "SCORE "
         << (g.Score == 0 ? FormatAt("@@@@@@@@@@", NumberText(g.Score))
                          : FormatAt("@@@@@@@@@0", NumberText(g.Score)))
         << "       HI SCORE " << FormatAt("@@@@@@@@@0", NumberText(g.HiScore));
    return line;
}

StatusText LevelLine(const Game& g) {
    StatusText line;
    line << "LEVEL" << FormatAt("@@@", NumberText(Int((g.Rank / 1000 - 10) * 4 + 1)));
    return line;
}

StatusText Percent(std::string_view label, double value) {
    StatusText line;
    line << label << FormatAt("@@@%", NumberText(Int(value / 20)));
    return line;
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
        g.canvas.PrintShadowed(10 * s + shift, 225 * s, Percent("SHIELD ", player.hp), kBgrWhite,
                               kBgrBlack);
    }
    if (player.hp > 0) {
        const double power = player.points;
        Bar(g, 90 * s + shift, (power / 33 + 90) * s + shift, 235 * s, kBgrBlue);
        g.canvas.PrintShadowed(90 * s + shift, 225 * s, Percent("POWER ", power), kBgrWhite,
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
