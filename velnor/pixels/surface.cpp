// Pixel surfaces and the rectangle copies: tight row loops, no allocation.
#include "surface.h"

#include <algorithm>
#include <cstring>

// x86-64 with ELF binaries: 256-bit versions of the hottest loops are picked at run time.
#if defined(__x86_64__) && defined(__ELF__)
#define VELNOR_X86 1
#include <immintrin.h>
#else
#define VELNOR_X86 0
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace velnor {

namespace {

// A sheet or a stage's picture is megabytes of fresh memory: asked for in 2 MiB pages where the
// system gives them on request, it is had in a few page faults instead of one per 4 KiB,
// which a start-up and a stage's start wait for (on a virtual machine, 13 ms against 0.3 ms
// for a 5 MB sheet). Where huge pages are off, or the block holds none, nothing changes.
void ReserveInHugePages(std::vector<uint32_t>& pixels, size_t count) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kHuge = uintptr_t{2} << 20;
    if (count * sizeof(uint32_t) < 2 * kHuge || pixels.capacity() >= count) return;
    std::vector<uint32_t>().swap(pixels);
    pixels.reserve(count);
    const auto start = reinterpret_cast<uintptr_t>(pixels.data());
    const uintptr_t first = (start + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t last = (start + count * sizeof(uint32_t)) & ~(kHuge - 1);
    if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)pixels;
    (void)count;
#endif
}

} // namespace

void Surface::Resize(int width, int height, uint32_t fill) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    const size_t count = static_cast<size_t>(width_) * height_;
    ReserveInHugePages(pixels_, count);
    pixels_.assign(count, fill);
}

void Surface::Fill(Rect r, uint32_t rgb) {
    int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
    int x1 = std::min(width_, r.x + r.w), y1 = std::min(height_, r.y + r.h);
    // A rectangle wholly beside the surface (or of negative width) would give x1 < x0.
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y) std::fill(Row(y) + x0, Row(y) + x1, rgb);
}

bool ClipCopy(int& x, int& y, int& w, int& h, int& sx, int& sy, int dstW, int dstH, int srcW,
              int srcH) {
    auto clip = [](int& pos, int& other, int& len, int limit) {
        if (pos < 0) {
            other -= pos;
            len += pos;
            pos = 0;
        }
        if (pos + len > limit) len = limit - pos;
    };
    clip(x, sx, w, dstW);
    clip(sx, x, w, srcW);
    clip(y, sy, h, dstH);
    clip(sy, y, h, srcH);
    return w > 0 && h > 0;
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
#if VELNOR_X86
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

VELNOR_WIDE_CLONES void RectMasked(uint32_t* __restrict d, size_t dPitch,
                                   const uint32_t* __restrict m, const uint32_t* __restrict s,
                                   size_t sPitch, int w, int h) {
    for (int row = 0; row < h; ++row, d += dPitch, m += sPitch, s += sPitch)
        for (int i = 0; i < w; ++i) d[i] = (d[i] & m[i]) | s[i];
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
    if (!ClipCopy(x, y, w, h, sx, sy, dst.Width(), dst.Height(), src.Width(), src.Height())) return;
    switch (op) {
    case Rop::SrcCopy: Blit<Rop::SrcCopy>(dst, x, y, w, h, src, sx, sy); break;
    case Rop::SrcAnd: Blit<Rop::SrcAnd>(dst, x, y, w, h, src, sx, sy); break;
    case Rop::SrcPaint: Blit<Rop::SrcPaint>(dst, x, y, w, h, src, sx, sy); break;
    case Rop::MergePaint: Blit<Rop::MergePaint>(dst, x, y, w, h, src, sx, sy); break;
    }
}

void MaskedBlt(Surface& dst, int x, int y, int w, int h, const Surface& mask, const Surface& sprite,
               int sx, int sy) {
    const bool sameSize = mask.Width() == sprite.Width() && mask.Height() == sprite.Height();
    if (!sameSize || &dst == &mask || &dst == &sprite) {
        BitBlt(dst, x, y, w, h, mask, sx, sy, Rop::SrcAnd);
        BitBlt(dst, x, y, w, h, sprite, sx, sy, Rop::SrcPaint);
        return;
    }
    if (!ClipCopy(x, y, w, h, sx, sy, dst.Width(), dst.Height(), mask.Width(), mask.Height()))
        return;
    RectMasked(dst.Row(y) + x, static_cast<size_t>(dst.Width()), mask.Row(sy) + sx,
               sprite.Row(sy) + sx, static_cast<size_t>(mask.Width()), w, h);
}

VELNOR_WIDE_CLONES void DoublePixels(uint32_t* __restrict d, const uint32_t* __restrict s, int n) {
    for (int j = 0; j < n; ++j) {
        d[2 * j] = s[j];
        d[2 * j + 1] = s[j];
    }
}

namespace {

template <Rop op> inline void Apply(uint32_t& d, uint32_t v) {
    if constexpr (op == Rop::SrcCopy)
        d = v;
    else if constexpr (op == Rop::SrcAnd)
        d &= v;
    else if constexpr (op == Rop::SrcPaint)
        d |= v;
    else
        d |= ~v & 0xFFFFFFu;
}

// One stretched row: destination pixel to.x + dx takes source pixel from.x + dx × from.w / to.w,
// where both exist.
template <Rop op>
void StretchRow(uint32_t* d, int dstW, const uint32_t* s, int srcW, Rect to, Rect from) {
    const int first = std::max(0, -to.x), last = std::min(to.w, dstW - to.x);
    if (to.w % from.w != 0) {
        for (int dx = first; dx < last; ++dx) {
            int sxx = from.x + static_cast<int>(static_cast<int64_t>(dx) * from.w / to.w);
            if (sxx >= 0 && sxx < srcW) Apply<op>(d[to.x + dx], s[sxx]);
        }
        return;
    }
    // A whole factor: each source pixel covers `factor` columns, stepped without a divide.
    const int64_t factor = to.w / from.w;
    const int lo = static_cast<int>(std::max<int64_t>(first, -int64_t{from.x} * factor));
    const int hi = static_cast<int>(std::min<int64_t>(last, (int64_t{srcW} - from.x) * factor));
    if (lo >= hi) return;
    int sxx = from.x + static_cast<int>(lo / factor), phase = static_cast<int>(lo % factor);
    for (int dx = lo; dx < hi; ++dx) {
        Apply<op>(d[to.x + dx], s[sxx]);
        if (++phase == factor) {
            phase = 0;
            ++sxx;
        }
    }
}

template <Rop op> void Stretch(Surface& dst, Rect to, const Surface& src, Rect from) {
    for (int dy = 0; dy < to.h; ++dy) {
        int ty = to.y + dy;
        int syy = from.y + static_cast<int>(static_cast<int64_t>(dy) * from.h / to.h);
        if (ty < 0 || ty >= dst.Height() || syy < 0 || syy >= src.Height()) continue;
        StretchRow<op>(dst.Row(ty), dst.Width(), src.Row(syy), src.Width(), to, from);
    }
}

// One row of the enlarged picture: destination pixel i takes source pixel (sx + i) / zoom.
void ZoomRow(uint32_t* d, const uint32_t* s, int w, int zoom, int sx) {
    const uint32_t* from = s + sx / zoom;
    int i = 0;
    for (int phase = sx % zoom; phase > 0 && phase < zoom && i < w; ++phase) d[i++] = *from;
    if (sx % zoom) ++from;
    if (zoom == 2) {
        const int pairs = (w - i) / 2;
        DoublePixels(d + i, from, pairs);
        i += 2 * pairs;
        from += pairs;
    } else {
        for (; i + zoom <= w; i += zoom, ++from)
            for (int k = 0; k < zoom; ++k) d[i + k] = *from;
    }
    for (; i < w; ++i) d[i] = *from;
}

} // namespace

void StretchBlt(Surface& dst, Rect to, const Surface& src, Rect from, Rop op) {
    if (to.w <= 0 || to.h <= 0 || from.w <= 0 || from.h <= 0) return;
    if (&dst == &src) return; // never needed: scaled copies always go to a work surface
    switch (op) {
    case Rop::SrcCopy: Stretch<Rop::SrcCopy>(dst, to, src, from); break;
    case Rop::SrcAnd: Stretch<Rop::SrcAnd>(dst, to, src, from); break;
    case Rop::SrcPaint: Stretch<Rop::SrcPaint>(dst, to, src, from); break;
    case Rop::MergePaint: Stretch<Rop::MergePaint>(dst, to, src, from); break;
    }
}

namespace {

// A row of an operation from an enlarged picture: destination pixel i meets source column
// (sx + i) / zoom, stepped without a divide.
template <typename Op> inline void ZoomSpan(uint32_t* d, int w, int zoom, int sx, Op op) {
    for (int i = 0, j = sx / zoom, phase = sx % zoom; i < w; ++i) {
        op(d[i], j);
        if (++phase == zoom) {
            phase = 0;
            ++j;
        }
    }
}

// n source pixels of mask and sprite, each doubled side by side, through onto `rows`
// destination rows `pitch` pixels apart: d = (d AND m) OR s. Four source pixels at a time where
// the processor has 128-bit registers (every x86-64 does), the rest a pair at a time.
template <int rows>
inline void DoubledMaskedRows(uint32_t* __restrict d, size_t pitch, const uint32_t* __restrict m,
                              const uint32_t* __restrict s, int n) {
    int j = 0;
#if defined(__SSE2__)
    for (; j + 4 <= n; j += 4) {
        const __m128i mv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + j));
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j));
        const __m128i mLo = _mm_unpacklo_epi32(mv, mv), mHi = _mm_unpackhi_epi32(mv, mv);
        const __m128i sLo = _mm_unpacklo_epi32(sv, sv), sHi = _mm_unpackhi_epi32(sv, sv);
        for (int r = 0; r < rows; ++r) {
            __m128i* p = reinterpret_cast<__m128i*>(d + r * pitch + 2 * j);
            _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(p), mLo), sLo));
            _mm_storeu_si128(p + 1, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(p + 1), mHi), sHi));
        }
    }
#endif
    for (; j < n; ++j) {
        const uint64_t mm = uint64_t{m[j]} * 0x100000001u, ss = uint64_t{s[j]} * 0x100000001u;
        for (int r = 0; r < rows; ++r) {
            uint64_t pair;
            std::memcpy(&pair, d + r * pitch + 2 * j, sizeof pair);
            pair = (pair & mm) | ss;
            std::memcpy(d + r * pitch + 2 * j, &pair, sizeof pair);
        }
    }
}

// Mask and sprite doubled onto h destination rows: n source pixels a row, each onto two
// destination pixels side by side; destination row r meets source row (odd + r) / 2 of m and s.
void DoubledMaskedRect(uint32_t* d, size_t dPitch, const uint32_t* m, const uint32_t* s,
                       size_t sPitch, int n, int h, int odd) {
    int r = 0;
    if (odd && h > 0) {
        DoubledMaskedRows<1>(d, dPitch, m, s, n);
        d += dPitch;
        m += sPitch;
        s += sPitch;
        r = 1;
    }
    for (; r + 2 <= h; r += 2, d += 2 * dPitch, m += sPitch, s += sPitch)
        DoubledMaskedRows<2>(d, dPitch, m, s, n);
    if (r < h) DoubledMaskedRows<1>(d, dPitch, m, s, n);
}

template <Rop op>
void ZoomOp(Surface& dst, int x, int y, int w, int h, const Surface& src, int zoom, int sx,
            int sy) {
    for (int r = 0; r < h; ++r) {
        const uint32_t* s = src.Row((sy + r) / zoom);
        ZoomSpan(dst.Row(y + r) + x, w, zoom, sx, [s](uint32_t& d, int j) { Apply<op>(d, s[j]); });
    }
}

} // namespace

void ZoomBlt(Surface& dst, int x, int y, int w, int h, const Surface& src, int zoom, int sx, int sy,
             Rop op) {
    if (zoom <= 1) {
        BitBlt(dst, x, y, w, h, src, sx, sy, op);
        return;
    }
    if (!ClipCopy(x, y, w, h, sx, sy, dst.Width(), dst.Height(), src.Width() * zoom,
                  src.Height() * zoom))
        return;
    switch (op) {
    case Rop::SrcCopy: break;
    case Rop::SrcAnd: ZoomOp<Rop::SrcAnd>(dst, x, y, w, h, src, zoom, sx, sy); return;
    case Rop::SrcPaint: ZoomOp<Rop::SrcPaint>(dst, x, y, w, h, src, zoom, sx, sy); return;
    case Rop::MergePaint: ZoomOp<Rop::MergePaint>(dst, x, y, w, h, src, zoom, sx, sy); return;
    }
    // Rows of one source row come out alike. Doubled, each is enlarged afresh from its source
    // row, which is cheaper than reading back the row above; enlarged more, each after the first
    // is a copy of the one above.
    const size_t rowBytes = static_cast<size_t>(w) * sizeof(uint32_t);
    for (int r = 0; r < h; ++r) {
        uint32_t* d = dst.Row(y + r) + x;
        if (zoom != 2 && r > 0 && (sy + r) % zoom != 0)
            std::memcpy(d, dst.Row(y + r - 1) + x, rowBytes);
        else
            ZoomRow(d, src.Row((sy + r) / zoom), w, zoom, sx);
    }
}

void ZoomMaskedBlt(Surface& dst, int x, int y, int w, int h, const Surface& mask,
                   const Surface& sprite, int zoom, int sx, int sy) {
    if (zoom <= 1) {
        MaskedBlt(dst, x, y, w, h, mask, sprite, sx, sy);
        return;
    }
    if (mask.Width() != sprite.Width() || mask.Height() != sprite.Height()) {
        ZoomBlt(dst, x, y, w, h, mask, zoom, sx, sy, Rop::SrcAnd);
        ZoomBlt(dst, x, y, w, h, sprite, zoom, sx, sy, Rop::SrcPaint);
        return;
    }
    if (!ClipCopy(x, y, w, h, sx, sy, dst.Width(), dst.Height(), mask.Width() * zoom,
                  mask.Height() * zoom))
        return;
    // Columns col..col + n - 1 of every row, a pixel at a time.
    auto span = [&](int col, int n) {
        for (int r = 0; r < h; ++r) {
            const uint32_t* m = mask.Row((sy + r) / zoom);
            const uint32_t* s = sprite.Row((sy + r) / zoom);
            ZoomSpan(dst.Row(y + r) + x + col, n, zoom, sx + col,
                     [m, s](uint32_t& d, int j) { d = (d & m[j]) | s[j]; });
        }
    };
    if (zoom != 2) {
        span(0, w);
        return;
    }
    // Whole pairs of columns in one sweep; half a pair at either end where the copy is cut.
    const int lead = sx % 2, pairs = (w - lead) / 2;
    if (lead) span(0, 1);
    DoubledMaskedRect(dst.Row(y) + x + lead, static_cast<size_t>(dst.Width()),
                      mask.Row(sy / 2) + (sx + lead) / 2, sprite.Row(sy / 2) + (sx + lead) / 2,
                      static_cast<size_t>(mask.Width()), pairs, h, sy % 2);
    if (lead + 2 * pairs < w) span(w - 1, 1);
}

namespace {

// Row r of a packed cell: its mask pixels from m, its sprite pixels from s, both over its span
// only (m[0] and s[0] are column `first`).
struct CellRow {
    const uint32_t* m;
    const uint32_t* s;
    int first, last;
};
inline CellRow RowOf(const uint32_t* packed, const PackedRow& row) {
    const uint32_t* m = packed + row.at;
    return {m, m + (row.last - row.first), row.first, row.last};
}

// n destination pixels through n mask and sprite pixels.
inline void ThroughRow(uint32_t* __restrict d, const uint32_t* __restrict m,
                       const uint32_t* __restrict s, int n) {
    for (int j = 0; j < n; ++j) d[j] = (d[j] & m[j]) | s[j];
}

// The cell's rows through mask and sprite over their spans, within columns [lo, hi) of the cell:
// column j of a row onto pixel x + j of its destination row.
VELNOR_WIDE_CLONES void MaskedSpans(uint32_t* d, size_t dPitch, int x, const uint32_t* packed,
                                    const PackedRow* rows, int count, int lo, int hi) {
    for (int r = 0; r < count; ++r, d += dPitch) {
        const PackedRow& row = rows[r];
        const int first = std::max<int>(row.first, lo), last = std::min<int>(row.last, hi);
        if (first >= last) continue;
        const uint32_t* m = packed + row.at + (first - row.first);
        ThroughRow(d + x + first, m, m + (row.last - row.first), last - first);
    }
}

// The cell's rows through mask and sprite over their spans, each source row onto two
// destination rows and each source pixel onto two destination pixels.
void DoubledMaskedSpans(uint32_t* d, size_t dPitch, const uint32_t* packed, const PackedRow* rows,
                        int count) {
    for (int r = 0; r < count; ++r, d += 2 * dPitch) {
        const CellRow c = RowOf(packed, rows[r]);
        DoubledMaskedRows<2>(d + 2 * c.first, dPitch, c.m, c.s, c.last - c.first);
    }
}

#if VELNOR_X86
// Four source pixels, each twice: eight destination pixels.
[[gnu::target("avx2")]] inline __m256i SpreadFour(const uint32_t* four) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(four));
    return _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(v),
                                       _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
}

// Eight destination pixels through eight mask and sprite pixels.
[[gnu::target("avx2")]] inline void ThroughEight(uint32_t* at, __m256i m, __m256i s) {
    __m256i* p = reinterpret_cast<__m256i*>(at);
    _mm256_storeu_si256(p, _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(p), m), s));
}

// DoubledMaskedSpans with 256-bit registers: four source pixels through onto each of their two
// rows in one step.
[[gnu::target("avx2")]] void DoubledMaskedSpansAvx2(uint32_t* d, size_t dPitch,
                                                    const uint32_t* packed, const PackedRow* rows,
                                                    int count) {
    for (int r = 0; r < count; ++r, d += 2 * dPitch) {
        const CellRow c = RowOf(packed, rows[r]);
        uint32_t* to = d + 2 * c.first;
        const int n = c.last - c.first;
        int j = 0;
        for (; j + 4 <= n; j += 4) {
            const __m256i mm = SpreadFour(c.m + j), ss = SpreadFour(c.s + j);
            ThroughEight(to + 2 * j, mm, ss);
            ThroughEight(to + dPitch + 2 * j, mm, ss);
        }
        DoubledMaskedRows<2>(to + 2 * j, dPitch, c.m + j, c.s + j, n - j);
    }
}
#endif

// DoubledMaskedSpans with the widest registers the processor has.
void DoubledSpans(uint32_t* d, size_t dPitch, const uint32_t* packed, const PackedRow* rows,
                  int count) {
#if VELNOR_X86
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    if (avx2) {
        DoubledMaskedSpansAvx2(d, dPitch, packed, rows, count);
        return;
    }
#endif
    DoubledMaskedSpans(d, dPitch, packed, rows, count);
}

// The doubled cell through its spans where the form cuts it: each source row onto those of its
// two destination rows that lie in rows [0, dst height), each source pixel onto the columns of
// its pair that lie in [0, dst width). x and y are within the doubled cell's size of the form.
void ClippedDoubledMaskedSpans(Surface& dst, int x, int y, const uint32_t* packed,
                               const PackedRow* rows, int count) {
    const int width = dst.Width(), height = dst.Height();
    // Source columns [whole, wholeEnd) land wholly on the form; a pair may be cut in half at
    // either edge, and only its inner column shows.
    const int whole = x >= 0 ? 0 : (1 - x) / 2, wholeEnd = (width - x) / 2;
    const int cutLeft = x < 0 && (x & 1) ? (-1 - x) / 2 : -1;
    const int cutRight = (width - x) & 1 ? (width - 1 - x) / 2 : -1;
    const size_t pitch = static_cast<size_t>(width);
    for (int r = 0; r < count; ++r) {
        const int top = y + 2 * r;
        const int rowFirst = std::max(top, 0), rowEnd = std::min(top + 2, height);
        if (rowFirst >= rowEnd) continue;
        const CellRow c = RowOf(packed, rows[r]);
        const int from = std::max(c.first, whole), to = std::min(c.last, wholeEnd);
        uint32_t* d = dst.Row(rowFirst);
        if (from < to) {
            uint32_t* p = d + (x + 2 * from);
            const uint32_t *m = c.m + (from - c.first), *s = c.s + (from - c.first);
            if (rowEnd - rowFirst == 2)
                DoubledMaskedRows<2>(p, pitch, m, s, to - from);
            else
                DoubledMaskedRows<1>(p, pitch, m, s, to - from);
        }
        auto through = [&c](uint32_t& pixel, int column) {
            if (column >= c.first && column < c.last)
                pixel = (pixel & c.m[column - c.first]) | c.s[column - c.first];
        };
        for (int row = rowFirst; row < rowEnd; ++row, d += pitch) {
            through(d[0], cutLeft);
            through(d[width - 1], cutRight);
        }
    }
}

} // namespace

uint32_t FindRowSpans(const Surface& mask, const Surface& sprite, Rect cell, uint32_t at,
                      PackedRow* rows) {
    for (int r = 0; r < cell.h; ++r) {
        const uint32_t* m = mask.Row(cell.y + r) + cell.x;
        const uint32_t* s = sprite.Row(cell.y + r) + cell.x;
        auto shows = [&](int c) { return m[c] != kWhite || s[c] != kBlack; };
        int first = 0, last = cell.w;
        while (first < last && !shows(first)) ++first;
        while (last > first && !shows(last - 1)) --last;
        if (first == last) first = last = 0;
        rows[r].first = static_cast<uint16_t>(first);
        rows[r].last = static_cast<uint16_t>(last);
        rows[r].at = at;
        at += 2 * static_cast<uint32_t>(last - first);
    }
    return at;
}

void PackCell(const Surface& mask, const Surface& sprite, Rect cell, const PackedRow* rows,
              uint32_t* packed) {
    for (int r = 0; r < cell.h; ++r) {
        const PackedRow& row = rows[r];
        const size_t n = static_cast<size_t>(row.last - row.first);
        if (n == 0) continue; // an empty row has no room, and an empty cell no pixels at all
        std::memcpy(packed + row.at, mask.Row(cell.y + r) + cell.x + row.first,
                    n * sizeof(uint32_t));
        std::memcpy(packed + row.at + n, sprite.Row(cell.y + r) + cell.x + row.first,
                    n * sizeof(uint32_t));
    }
}

void SpanMaskedBlt(Surface& dst, int x, int y, const uint32_t* packed, int w, int h, int zoom,
                   const PackedRow* rows) {
    const int64_t right = int64_t{x} + int64_t{w} * zoom, bottom = int64_t{y} + int64_t{h} * zoom;
    if (x >= dst.Width() || y >= dst.Height() || right <= 0 || bottom <= 0) return;
    const size_t dPitch = static_cast<size_t>(dst.Width());
    const bool cut = x < 0 || y < 0 || right > dst.Width() || bottom > dst.Height();
    if (zoom == 2) {
        if (cut)
            ClippedDoubledMaskedSpans(dst, x, y, packed, rows, h);
        else
            DoubledSpans(dst.Row(y) + x, dPitch, packed, rows, h);
        return;
    }
    // Rows [top, end) and columns [left, rightEnd) of the cell are on the form.
    const int top = std::max(0, -y),
              end = static_cast<int>(std::min<int64_t>(h, dst.Height() - int64_t{y}));
    const int left = std::max(0, -x),
              rightEnd = static_cast<int>(std::min<int64_t>(w, dst.Width() - int64_t{x}));
    MaskedSpans(dst.Row(y + top), dPitch, x, packed, rows + top, end - top, left, rightEnd);
}

} // namespace velnor
