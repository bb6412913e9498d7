// A font for tests that draws nothing and records every text printed through it.
#pragma once

#include "pixels/font.h"

#include <string>
#include <vector>

namespace velnor {

struct PrintedText {
    int x = 0, y = 0;
    std::string text;
    uint32_t rgb = 0;
    double points = 0;
    bool italic = false;
};

class RecordingFont : public Font {
  public:
    std::vector<PrintedText> printed;

    Rows Draw(Surface&, int x, int y, std::string_view text, uint32_t rgb, double points,
              bool italic) override {
        printed.push_back({x, y, std::string(text), rgb, points, italic});
        return {};
    }
    // Fixed pitch: half the point size per character is enough for layout checks.
    int TextWidth(std::string_view text, double points) override {
        return static_cast<int>(text.size() * points / 2);
    }
};

} // namespace velnor
