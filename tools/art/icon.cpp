// The desktop icon: the player ship over a round patch of space, drawn from the finished sheets.
#include "art.h"
#include "paint.h"

#include <cmath>

namespace art {

velnor::Surface PaintIcon(const velnor::Surface& chip, const velnor::Surface& msk, int size) {
    velnor::Surface icon(size, size);
    const float centre = (size - 1) / 2.0f, radius = size / 2.0f;
    // A round patch of deep blue space with a few stars; outside it the icon is clear, with a
    // pixel of soft edge at every size.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (x - centre) / radius, v = (y - centre) / radius;
            float d = std::sqrt(u * u + v * v);
            Rgb c = Mix(Rgb{30, 50, 110}, Rgb{4, 6, 20}, Clamp01(d));
            if (Rand01(x, y, 7) > 0.985f) c = c + Rgb{150, 150, 170};
            float opacity = Clamp01((1 - d) * radius + 0.5f);
            icon.SetPixel(x, y, Pack(c) | static_cast<uint32_t>(std::lround(opacity * 255)) << 24);
        }
    // The level ship cell (16 x 32 at 128, 0) over the full height, through its mask.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size / 2; ++x) {
            int cx = 128 + x * 32 / size, cy = y * 32 / size;
            if (msk.Pixel(cx, cy) != velnor::kBlack) continue;
            icon.SetPixel(size / 4 + x, y, chip.Pixel(cx, cy) | 0xFF000000u);
        }
    return icon;
}

} // namespace art
