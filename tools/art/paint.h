// Drawing primitives of the art generator: colours, seeded noise, shapes, sprite cells, pixel font.
#pragma once

#include "pixels/surface.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

using velnor::Surface;

constexpr float kPi = 3.14159265f;

// A colour with float channels on the 0..255 scale, so gradients and light can overshoot safely.
struct Rgb {
    float r = 0, g = 0, b = 0;
};
Rgb Hex(uint32_t rgb);
uint32_t Pack(Rgb c);
Rgb Mix(Rgb a, Rgb b, float t);
Rgb operator*(Rgb c, float f);
Rgb operator+(Rgb a, Rgb b);
// Three-stop ramp: dark at 0, mid at 0.5, light at 1.
Rgb Ramp(Rgb dark, Rgb mid, Rgb light, float t);
float Clamp01(float v);
float SmoothStep(float e0, float e1, float v);

// Seeded integer hash: the only source of randomness, so every run draws the same bytes.
uint32_t Hash(int x, int y, uint32_t seed);
float Rand01(int x, int y, uint32_t seed);
// Smooth value noise on a lattice of `cell` pixels; a non-zero period (in pixels, a multiple of
// the cell) makes the noise repeat along that axis.
float ValueNoise(float x, float y, int cell, int periodX, int periodY, uint32_t seed);
// Sum of octaves from `cell` down, halving cell and amplitude each time; result about 0..1.
float Fbm(float x, float y, int cell, int octaves, int periodX, int periodY, uint32_t seed);

struct Vec {
    float x = 0, y = 0;
};

// Rasterisers call back for every pixel centre inside the shape.
// Ellipse: u, v are the pixel's position relative to the radii (-1..1).
void ForEllipse(float cx, float cy, float rx, float ry,
                const std::function<void(int x, int y, float u, float v)>& fn);
// Polygon with the even-odd rule.
void ForPolygon(const std::vector<Vec>& pts, const std::function<void(int x, int y)>& fn);
// Thick segment with round ends: t runs 0..1 along it, d is the distance from its axis.
void ForSegment(Vec a, Vec b, float radius,
                const std::function<void(int x, int y, float t, float d)>& fn);

// Every picture is lit from one direction, the upper left: the unit vector towards the light.
constexpr float kLightX = -0.48f, kLightY = -0.56f, kLightZ = 0.675f;
// Lambert light of a surface with the normal (nx, ny, nz), which need not be of unit length.
float SurfaceLight(float nx, float ny, float nz);
// Lambert light of a sphere point (u, v) lit from the upper left, 0..1 (plus a specular term).
float SphereLight(float u, float v, float* specular = nullptr);

// One sprite cell before it goes onto the sheets. Pixels are empty, solid (opaque), glow
// (light added to the background through a partial mask) or veil (the background only darkened
// through a partial mask: thin smoke and soft shadow).
class Cell {
  public:
    enum class Px : uint8_t { Empty, Solid, Glow, Veil };
    Cell(int w, int h);
    int W() const { return w_; }
    int H() const { return h_; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    Px Kind(int x, int y) const { return Inside(x, y) ? kind_[Index(x, y)] : Px::Empty; }
    Rgb Colour(int x, int y) const { return Inside(x, y) ? rgb_[Index(x, y)] : Rgb{}; }
    void Solid(int x, int y, Rgb c);
    // Adds light: brightens a solid pixel, accumulates on a glow pixel, starts one on an empty.
    void Glow(int x, int y, Rgb c);
    // Darkens the background: density 0..1 clears from 2 to 7 of its low bits. Only an empty
    // pixel or a thinner veil takes it.
    void Veil(int x, int y, float density);
    float Density(int x, int y) const { return Kind(x, y) == Px::Veil ? rgb_[Index(x, y)].r : 0; }
    void Erase(int x, int y);
    // Every empty pixel next to a solid one becomes a solid pixel of colour c.
    void Outline(Rgb c, bool diagonals = false);

    void ShadedEllipse(float cx, float cy, float rx, float ry, Rgb dark, Rgb mid, Rgb light);
    void FillPolygon(const std::vector<Vec>& pts, const std::function<Rgb(int x, int y)>& colour);
    void FillPolygon(const std::vector<Vec>& pts, Rgb c);
    // Radial light falling off from the centre: strength (1 - r/radius)^power.
    void GlowDisc(float cx, float cy, float radius, Rgb c, float power = 1.5f);
    // A soft ring of light at radius r with half-width hw.
    void GlowRing(float cx, float cy, float r, float hw, Rgb c);
    void Segment(Vec a, Vec b, float radius, Rgb c);
    void GlowSegment(Vec a, Vec b, float radius, Rgb c, float power = 1.5f);

  private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * w_ + x; }
    int w_, h_;
    std::vector<Rgb> rgb_;
    std::vector<Px> kind_;
};

// The sprite and mask sheets being painted.
struct Sheets {
    Surface& chip;
    Surface& msk;
};
// Draws `frames` cells of w x h side by side from (x, y) onto the sheets; paint gets the cell and
// the frame number counted from 0.
void Row(Sheets& s, int x, int y, int w, int h, int frames,
         const std::function<void(Cell&, int)>& paint);

// Puts a cell onto the sprite and mask sheets at (x, y). Empty pixels leave the sheets alone,
// so cells that share sheet area combine. A solid pixel gets a black mask; a glow pixel a grey
// mask that keeps only the high bits of the background, with the light in the freed low bits;
// a veil pixel the same grey mask over black.
void Commit(Surface& chip, Surface& msk, const Cell& cell, int x, int y);

// Pixel surfaces of the maps: alpha blending and additive light, clipped.
void Blend(Surface& s, int x, int y, Rgb c, float alpha);
void AddLight(Surface& s, int x, int y, Rgb c);
Rgb Get(const Surface& s, int x, int y);

// The blocky 5x7 alphabet (A-Z, 0-9 and a few signs), rendered to a coverage grid.
struct Glyphs {
    int w = 0, h = 0;
    std::vector<uint8_t> on;
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h && on[static_cast<size_t>(y) * w + x];
    }
};
// sx, sy: size of one font pixel; bold widens every stroke by one pixel to the right.
Glyphs RenderText(const std::string& text, int sx, int sy, bool bold = false, int spacing = -1);

// Doubles a coverage grid with the EPX rule, which rounds the stair-steps of diagonals.
Glyphs Smooth2x(const Glyphs& g);
// Nearest-pixel enlargement by a whole factor.
Glyphs Enlarge(const Glyphs& g, int factor);

// Title lettering: vertical gradient face, bevel light and shade, dark outline, drop shadow.
struct TextStyle {
    Rgb top, bottom;
    Rgb outline{12, 8, 24};
    int outlineWidth = 1;
    int shadow = 2; // drop-shadow offset; 0 for none
    float shadowAlpha = 0.6f;
    bool bevel = true;
};
void DrawText(Surface& s, int x, int y, const Glyphs& g, const TextStyle& style);
// Centred horizontally on cx.
void DrawTextCentred(Surface& s, int cx, int y, const std::string& text, int scale,
                     const TextStyle& style, bool bold = false);

} // namespace art
