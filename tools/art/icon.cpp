// The desktop icon: the player ship over a patch of space, drawn from the finished sheets.
#include "art.h"
#include "paint.h"

#include <cmath>

namespace art {

velnor::Surface PaintIcon(const velnor::Surface& chip, const velnor::Surface& msk) {
    constexpr int kSize = 64;
    velnor::Surface icon(kSize, kSize);
    // A round patch of deep blue space with a few stars.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float u = (x - 31.5f) / 32, v = (y - 31.5f) / 32;
            float d = std::sqrt(u * u + v * v);
            Rgb c = Mix(Rgb{30, 50, 110}, Rgb{4, 6, 20}, Clamp01(d));
            if (Rand01(x, y, 7) > 0.985f) c = c + Rgb{150, 150, 170};
            if (d > 0.97f) c = Rgb{0, 0, 0};
            icon.SetPixel(x, y, Pack(c));
        }
    // The level ship cell (16 x 32 at 128, 0) at twice its size, through its mask.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) {
            if (msk.Pixel(128 + x / 2, y / 2) != velnor::kBlack) continue;
            icon.SetPixel(16 + x, y, chip.Pixel(128 + x / 2, y / 2));
        }
    return icon;
}

} // namespace art
