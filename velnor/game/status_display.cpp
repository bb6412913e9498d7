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
         << (g.play.Score == 0 ? FormatAt("@@@@@@@@@@", NumberText(g.play.Score))
                               : FormatAt("@@@@@@@@@0", NumberText(g.play.Score)))
         << "       HI SCORE " << FormatAt("@@@@@@@@@0", NumberText(g.stored.HiScore));
    return line;
}

StatusText LevelLine(const Game& g) {
    StatusText line;
    line << "LEVEL" << FormatAt("@@@", NumberText(Int((g.play.Rank / 1000 - 10) * 4 + 1)));
    return line;
}

StatusText Percent(std::string_view label, double value) {
    StatusText line;
    line << label << FormatAt("@@@%", NumberText(Int(value / 20)));
    return line;
}

// Bars end at fractional pixels; the line snaps them to whole ones.
void Bar(Game& g, double x1, double x2, double y, int32_t colour) {
    g.assets.canvas.Line(CLng(x1), CLng(y), CLng(x2), CLng(y), colour);
}

void DrawMaximumBanner(Game& g, int shift) {
    const int s = g.play.Scale;
    g.play.Score = AddClamped(g.play.Score, 1);
    Bar(g, 10 * s + shift, 150 * s + shift, 235 * s, kBgrRed);
    g.assets.canvas.fontSize = 10 * s;
    g.play.bannerBlink += 1;
    if (g.play.bannerBlink >= 1 && g.play.bannerBlink <= 5)
        g.play.bannerColour = kBgrYellow;
    else if (g.play.bannerBlink >= 6 && g.play.bannerBlink <= 10)
        g.play.bannerColour = kBgrWhite;
    else if (g.play.bannerBlink > 10)
        g.play.bannerBlink = 0;
    g.assets.canvas.PrintShadowed(13 * s + shift, 223 * s, "M  A  X  I  M  U  M",
                                  g.play.bannerColour, kBgrBlack);
    g.assets.canvas.fontSize = 8 * s;
}

void DrawBars(Game& g, int shift) {
    const int s = g.play.Scale;
    const Entity& player = g.Player();
    g.assets.canvas.drawMode = DrawMode::Copy;
    if (player.hp > 0) {
        int32_t colour = player.hp <= 1000 ? kBgrRed : player.hp == kFull ? kBgrGreen : kBgrWhite;
        Bar(g, 10 * s + shift, (player.hp / 30 + 10) * s + shift, 235 * s, colour);
        g.assets.canvas.PrintShadowed(10 * s + shift, 225 * s, Percent("SHIELD ", player.hp),
                                      kBgrWhite, kBgrBlack);
    }
    if (player.hp > 0) {
        const double power = player.points;
        Bar(g, 90 * s + shift, (power / 33 + 90) * s + shift, 235 * s, kBgrBlue);
        g.assets.canvas.PrintShadowed(90 * s + shift, 225 * s, Percent("POWER ", power), kBgrWhite,
                                      kBgrBlack);
    }
    // Left for whatever draws lines later, the banner's red line of the next passes included.
    g.assets.canvas.drawMode = DrawMode::Merge;
}

} // namespace

void DrawStatusDisplay(Game& g) {
    const int s = g.play.Scale;
    g.assets.canvas.fontSize = 8 * s;
    g.assets.canvas.italic = false;
    g.assets.canvas.PrintShadowed(5 * s, 5 * s, ScoreLine(g), kBgrWhite, kBgrBlack);
    g.assets.canvas.PrintShadowed(5 * s, 15 * s, LevelLine(g), kBgrWhite, kBgrBlack);

    const Entity& player = g.Player();
    // Out of the way of a ship in the bottom-left corner.
    g.play.HudShift = player.y > 2080 && player.x < 1600 ? 160 * s : 0;
    if (g.play.Score > g.stored.HiScore) g.stored.HiScore = g.play.Score;

    if (player.hp == kFull && player.points == kFull)
        DrawMaximumBanner(g, g.play.HudShift);
    else
        DrawBars(g, g.play.HudShift);
}

} // namespace velnor
