// The game's text: finding and opening the font, where glyphs land, the cell grid, italics.
#include "common/errors.h"
#include "pixels/font.h"
#include "platform/font_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace velnor;

namespace {

Font& GameFont() {
    static std::unique_ptr<Font> font = LoadFont(FindGameFont());
    return *font;
}

struct Ink {
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1; // inclusive bounds of lit pixels
    int count = 0;
};

Ink InkOf(const Surface& s) {
    Ink ink;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.Pixel(x, y) != kBlack) {
                ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
                ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
                ++ink.count;
            }
    return ink;
}

Surface Drawn(std::string_view text, int x, int y, double points, bool italic = false) {
    Surface s(80, 60);
    GameFont().Draw(s, x, y, text, kWhite, points, italic);
    return s;
}

} // namespace

TEST(FontFile, FontconfigFindsTheGameFont) {
    std::string path = FindGameFont();
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
}

TEST(FontFile, MissingFileIsAnErrorNamingIt) {
    const std::string path = "/nonexistent/velnor-font.ttf";
    try {
        LoadFont(path);
        FAIL() << "no error";
    } catch (const GameError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST(Font, MenuCursorAndLabelParenthesisRender) {
    const int cell = GameFont().TextWidth("0", 8);
    for (const char* text : {"≫", "（"}) {
        EXPECT_GT(InkOf(Drawn(text, 4, 4, 8)).count, 0) << text;
        EXPECT_EQ(GameFont().TextWidth(text, 8), 2 * cell) << text;
    }
}

TEST(Font, TopLeftOfTheTextIsAtThePosition) {
    struct Case {
        int x, y;
        double points;
    } cases[] = {{10, 20, 8}, {3, 7, 16}, {30, 2, 15 * 2}};
    for (const Case& c : cases) {
        const int cell = GameFont().TextWidth("0", c.points);
        Ink ink = InkOf(Drawn("H", c.x, c.y, c.points));
        ASSERT_GT(ink.count, 0);
        EXPECT_GE(ink.x0, c.x) << c.points;
        EXPECT_LT(ink.x0, c.x + cell) << c.points;
        EXPECT_GE(ink.y0, c.y) << c.points;
        EXPECT_LT(ink.y0, c.y + cell) << c.points;
    }
}

TEST(Font, GivesTheRowsItDrewOn) {
    // Text cut by every edge, italic, full-width and low-hanging glyphs, and text wholly off.
    struct Case {
        const char* text;
        int x, y;
        double points;
        bool italic;
    } cases[] = {{"Hg", 10, 20, 8, false},
                 {"gjpqy", 3, 50, 16, true},
                 {"\xe3\x81\x82W", -5, -8, 30, false},
                 {"H", 200, 20, 8, false},
                 {"H", 10, 90, 8, false}};
    for (const Case& c : cases) {
        Surface s(80, 60);
        const Rows rows = GameFont().Draw(s, c.x, c.y, c.text, kWhite, c.points, c.italic);
        const Ink ink = InkOf(s);
        if (ink.count == 0) {
            EXPECT_GE(rows.first, rows.last) << c.text << " at " << c.y;
            continue;
        }
        EXPECT_LE(rows.first, ink.y0) << c.text;
        EXPECT_GT(rows.last, ink.y1) << c.text;
        EXPECT_GE(rows.first, 0) << c.text;
        EXPECT_LE(rows.last, 60) << c.text;
    }
}

TEST(Font, CharactersSitOnACellGrid) {
    Font& f = GameFont();
    const int cell = f.TextWidth("0", 8);
    // 8 points at 96 dots per inch is a 10.67-pixel em: a half-width cell of 5 or 6 pixels.
    EXPECT_GE(cell, 5);
    EXPECT_LE(cell, 6);
    EXPECT_EQ(f.TextWidth("AB", 8), 2 * cell);
    EXPECT_EQ(f.TextWidth("x100（*'-'", 8), 10 * cell);
    EXPECT_EQ(f.TextWidth("", 8), 0);
    // A half-width space shifts what follows by one cell, an ideographic space by two.
    EXPECT_EQ(Drawn(" A", 10, 10, 8).Pixels(), Drawn("A", 10 + cell, 10, 8).Pixels());
    EXPECT_EQ(Drawn("\u3000A", 10, 10, 8).Pixels(), Drawn("A", 10 + 2 * cell, 10, 8).Pixels());
}

TEST(Font, MalformedTextStillAdvances) {
    const int cell = GameFont().TextWidth("0", 8);
    // A stray continuation byte, a truncated sequence at the end, a surrogate.
    for (std::string_view text : {"\x80", "A\xE3\x81", "\xED\xA0\x80"}) {
        EXPECT_GT(GameFont().TextWidth(text, 8), 0);
        EXPECT_EQ(GameFont().TextWidth(text, 8) % cell, 0);
        Drawn(text, 0, 0, 8);
    }
}

TEST(Font, ItalicLeansRight) {
    Surface upright = Drawn("I", 20, 10, 30);
    Surface italic = Drawn("I", 20, 10, 30, true);
    // Mean x of the ink in the top and the bottom quarter of the stem.
    auto lean = [](const Surface& s) {
        Ink ink = InkOf(s);
        const int quarter = (ink.y1 - ink.y0 + 1) / 4;
        auto meanX = [&](int y0) {
            double sum = 0, weight = 0;
            for (int y = y0; y < y0 + quarter; ++y)
                for (int x = 0; x < s.Width(); ++x) {
                    sum += x * double(s.Pixel(x, y) & 0xFF);
                    weight += s.Pixel(x, y) & 0xFF;
                }
            return sum / weight;
        };
        return meanX(ink.y0) - meanX(ink.y1 + 1 - quarter);
    };
    EXPECT_NEAR(lean(upright), 0, 0.5);
    EXPECT_GT(lean(italic), 3);
}

TEST(Font, SizesAndStylesDoNotDisturbEachOther) {
    Surface first = Drawn("x37", 5, 5, 8);
    Drawn("x37", 5, 5, 18, true);
    Drawn("x37", 5, 5, 9.5);
    EXPECT_EQ(Drawn("x37", 5, 5, 8).Pixels(), first.Pixels());
}

TEST(Font, BlendsTheColourOverThePixels) {
    Surface s(60, 40, 0x0000FF);
    GameFont().Draw(s, 2, 2, "@", 0xFF0000, 20, true);
    int mixed = 0;
    for (uint32_t p : s.Pixels()) {
        const int r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
        EXPECT_EQ(g, 0);
        EXPECT_NEAR(r + b, 255, 1) << std::hex << p;
        mixed += r > 0 && b > 0;
    }
    EXPECT_GT(mixed, 0); // antialiased edges
}

// Every channel value under every colour value at every cover, against d + (c − d) × a / 255
// taken towards zero; pixels without cover keep all four bytes.
TEST(Font, BlendIsExactForEveryChannelColourAndCover) {
    std::vector<uint32_t> row(256 * 256);
    std::vector<uint8_t> cover(row.size());
    for (size_t k = 0; k < row.size(); ++k) cover[k] = static_cast<uint8_t>(k >> 8);
    auto channels = [](uint32_t v) {
        return std::array<int, 3>{static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                                  static_cast<int>((v >> 16) & 0xFF)};
    };
    for (uint32_t c = 0; c < 256; ++c) {
        const uint32_t rgb = c | (255 - c) << 8 | ((c * 7) & 0xFF) << 16;
        for (size_t k = 0; k < row.size(); ++k) {
            const uint32_t d = k & 0xFF;
            row[k] = d | (d ^ 0x5A) << 8 | (255 - d) << 16 | (cover[k] == 0 ? 0xAB000000u : 0);
        }
        const std::vector<uint32_t> before = row;
        // Odd lengths and starts, so that every pixel also goes the one-at-a-time way.
        BlendCoverage(row.data(), cover.data(), 3, rgb);
        BlendCoverage(row.data() + 3, cover.data() + 3, static_cast<int>(row.size()) - 3, rgb);
        for (size_t k = 0; k < row.size(); ++k) {
            const int a = cover[k];
            uint32_t want = before[k];
            if (a > 0) {
                const auto d = channels(before[k]), col = channels(rgb);
                want = 0;
                for (int ch = 0; ch < 3; ++ch)
                    want |= static_cast<uint32_t>(d[ch] + (col[ch] - d[ch]) * a / 255) << (8 * ch);
            }
            ASSERT_EQ(row[k], want) << "colour " << c << " pixel " << k;
        }
    }
}

TEST(Font, ClipsAtEveryEdge) {
    Surface s(20, 20);
    Font& f = GameFont();
    f.Draw(s, -7, -9, "≫ START", kWhite, 30, false);
    f.Draw(s, 15, 14, "x100（*'-'", kWhite, 30, true);
    f.Draw(s, -10000, 5, "SCORE", kWhite, 8, false);
    f.Draw(s, 5, 10000, "SCORE", kWhite, 8, false);
    f.Draw(s, 5, -10000, "SCORE", kWhite, 8, false);
    f.Draw(s, 0, 0, "SCORE", kWhite, 0, false);
    EXPECT_GT(InkOf(s).count, 0);
}

TEST(Font, GlyphCacheStaysWithinItsLimitAsSizesSlide) {
    // A label whose size slides a little every pass asks for a new size every pass.
    constexpr size_t kLimit = 512 << 10;
    auto font = LoadFont(FindGameFont(), kLimit);
    Surface s(320, 240);
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    font->Draw(s, 0, 0, text, kWhite, 40, false);
    const Surface first = s;
    size_t most = 0;
    for (int pass = 0; pass < 300; ++pass) {
        Surface other(320, 240);
        font->Draw(other, 0, 0, text, kWhite, 40 - pass * 0.017, pass % 2 == 1);
        most = std::max(most, font->CacheBytes());
    }
    EXPECT_LE(most, kLimit);
    EXPECT_GT(most, kLimit / 2); // the cache was used, not bypassed
    Surface again(320, 240);
    font->Draw(again, 0, 0, text, kWhite, 40, false); // its glyphs were dropped: drawn afresh
    EXPECT_EQ(again.Pixels(), first.Pixels());
}

TEST(Font, HugeTextFarOffThePictureCostsNothing) {
    // A long text at the largest size: only the glyphs up to the picture's edge are made.
    auto font = LoadFont(FindGameFont());
    Surface s(400, 400);
    const std::string many(100000, 'H');
    font->Draw(s, 0, -900, many, kWhite, 1000, true);
    font->Draw(s, INT32_MAX, INT32_MAX, many, kWhite, 1000, false);
    font->Draw(s, INT32_MIN, INT32_MIN, "HH", kWhite, 1000, false);
    EXPECT_GT(InkOf(s).count, 0);
    EXPECT_LT(font->CacheBytes(), size_t{16} << 20);
}
