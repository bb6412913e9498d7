// Pixel surfaces and the rectangle copies: tight row loops, no allocation.
#include "surface.h"

#include <algorithm>
#include <cstring>

namespace velnor {

void Surface::Resize(int width, int height, uint32_t fill) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<size_t>(width_) * height_, fill);
}

void Surface::Fill(Rect r, uint32_t rgb) {
    int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
    int x1 = std::min(width_, r.x + r.w), y1 = std::min(height_, r.y + r.h);
    // A rectangle wholly beside the surface (or of negative width) would give x1 < x0.
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y) std::fill(Row(y) + x0, Row(y) + x1, rgb);
}

namespace {

// One row of a copy within one surface. `forward` is false when an overlapping copy must run
// right to left.
template <Rop op> inline void RowOp(uint32_t* d, const uint32_t* s, int n, bool forward) {
    if constexpr (op == Rop::SrcCopy) {
        std::memmove(d, s, static_cast<size_t>(n) * sizeof(uint32_t));
    } else if (forward) {
        for (int i = 0; i < n; ++i) {
            if constexpr (op == Rop::SrcAnd)
                d[i] &= s[i];
            else if constexpr (op == Rop::SrcPaint)
                d[i] |= s[i];
            else
                d[i] |= ~s[i] & 0xFFFFFFu;
        }
    } else {
        for (int i = n - 1; i >= 0; --i) {
            if constexpr (op == Rop::SrcAnd)
                d[i] &= s[i];
            else if constexpr (op == Rop::SrcPaint)
                d[i] |= s[i];
            else
                d[i] |= ~s[i] & 0xFFFFFFu;
        }
    }
}

// Two different surfaces never share pixels, so the whole rectangle goes through one loop the
// compiler can vectorise without overlap checks; on x86-64 a 256-bit version is picked at load time
// when the processor has it, as memcpy itself does.
#if defined(__x86_64__) && defined(__ELF__)
#define VELNOR_WIDE_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define VELNOR_WIDE_CLONES
#endif

template <Rop op>
inline void RectOp(uint32_t* __restrict d, size_t dPitch, const uint32_t* __restrict s,
                   size_t sPitch, int w, int h) {
    for (int row = 0; row < h; ++row, d += dPitch, s += sPitch)
        for (int i = 0; i < w; ++i) {
            if constexpr (op == Rop::SrcAnd)
                d[i] &= s[i];
            else if constexpr (op == Rop::SrcPaint)
                d[i] |= s[i];
            else
                d[i] |= ~s[i] & 0xFFFFFFu;
        }
}

VELNOR_WIDE_CLONES void RectAnd(uint32_t* d, size_t dPitch, const uint32_t* s, size_t sPitch, int w,
                                int h) {
    RectOp<Rop::SrcAnd>(d, dPitch, s, sPitch, w, h);
}
VELNOR_WIDE_CLONES void RectPaint(uint32_t* d, size_t dPitch, const uint32_t* s, size_t sPitch,
                                  int w, int h) {
    RectOp<Rop::SrcPaint>(d, dPitch, s, sPitch, w, h);
}
VELNOR_WIDE_CLONES void RectMerge(uint32_t* d, size_t dPitch, const uint32_t* s, size_t sPitch,
                                  int w, int h) {
    RectOp<Rop::MergePaint>(d, dPitch, s, sPitch, w, h);
}

template <Rop op>
void Blit(Surface& dst, int x, int y, int w, int h, const Surface& src, int sx, int sy) {
    if (&dst != &src) {
        uint32_t* d = dst.Row(y) + x;
        const uint32_t* s = src.Row(sy) + sx;
        size_t dPitch = static_cast<size_t>(dst.Width()), sPitch = static_cast<size_t>(src.Width());
        if constexpr (op == Rop::SrcCopy) {
            for (int row = 0; row < h; ++row, d += dPitch, s += sPitch)
                std::memcpy(d, s, static_cast<size_t>(w) * sizeof(uint32_t));
        } else if constexpr (op == Rop::SrcAnd) {
            RectAnd(d, dPitch, s, sPitch, w, h);
        } else if constexpr (op == Rop::SrcPaint) {
            RectPaint(d, dPitch, s, sPitch, w, h);
        } else {
            RectMerge(d, dPitch, s, sPitch, w, h);
        }
        return;
    }
    // The same surface: pick the row order and direction that read each pixel before it is
    // overwritten.
    bool forward = !(sy == y && sx < x);
    bool downward = !(sy < y);
    for (int row = 0; row < h; ++row) {
        int r = downward ? row : h - 1 - row;
        RowOp<op>(dst.Row(y + r) + x, src.Row(sy + r) + sx, w, forward);
    }
}

} // namespace

void BitBlt(Surface& dst, int x, int y, int w, int h, const Surface& src, int sx, int sy, Rop op) {
    // Clip against both surfaces, moving source and destination together.
    auto clip = [](int& pos, int& other, int& len, int limit) {
        if (pos < 0) {
            other -= pos;
            len += pos;
            pos = 0;
        }
        if (pos + len > limit) len = limit - pos;
    };
    clip(x, sx, w, dst.Width());
    clip(sx, x, w, src.Width());
    clip(y, sy, h, dst.Height());
    clip(sy, y, h, src.Height());
    if (w <= 0 || h <= 0) return;
    switch (op) {
    case Rop::SrcCopy: Blit<Rop::SrcCopy>(dst, x, y, w, h, src, sx, sy); break;
    case Rop::SrcAnd: Blit<Rop::SrcAnd>(dst, x, y, w, h, src, sx, sy); break;
    case Rop::SrcPaint: Blit<Rop::SrcPaint>(dst, x, y, w, h, src, sx, sy); break;
    case Rop::MergePaint: Blit<Rop::MergePaint>(dst, x, y, w, h, src, sx, sy); break;
    }
}

void StretchBlt(Surface& dst, Rect to, const Surface& src, Rect from, Rop op) {
    if (to.w <= 0 || to.h <= 0 || from.w <= 0 || from.h <= 0) return;
    if (&dst == &src) return; // never needed: scaled copies always go to a work surface
    for (int dy = 0; dy < to.h; ++dy) {
        int ty = to.y + dy;
        int syy = from.y + static_cast<int>(static_cast<int64_t>(dy) * from.h / to.h);
        if (ty < 0 || ty >= dst.Height() || syy < 0 || syy >= src.Height()) continue;
        uint32_t* d = dst.Row(ty);
        const uint32_t* s = src.Row(syy);
        for (int dx = 0; dx < to.w; ++dx) {
            int tx = to.x + dx;
            int sxx = from.x + static_cast<int>(static_cast<int64_t>(dx) * from.w / to.w);
            if (tx < 0 || tx >= dst.Width() || sxx < 0 || sxx >= src.Width()) continue;
            uint32_t v = s[sxx];
            switch (op) {
            case Rop::SrcCopy: d[tx] = v; break;
            case Rop::SrcAnd: d[tx] &= v; break;
            case Rop::SrcPaint: d[tx] |= v; break;
            case Rop::MergePaint: d[tx] |= ~v & 0xFFFFFFu; break;
            }
        }
    }
}

} // namespace velnor
