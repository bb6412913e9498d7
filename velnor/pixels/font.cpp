// The game's text: FreeType glyphs laid out on a half-width/full-width cell grid and blended in.
#include "font.h"

#include "common/errors.h"
#include "common/shown_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace velnor {

namespace {

constexpr FT_UInt kDpi = 96;
// The face has no italic of its own, so italics are the upright outline leaning right by 0.2.
constexpr FT_Fixed kItalicShear = 0x3333;
// A size beyond any the game asks for; larger requests are drawn at this size.
constexpr double kMaxPoints = 1000;
constexpr char32_t kReplacement = 0xFFFD;
// Sizes kept at once: the game's labels use a few dozen in ordinary play.
constexpr size_t kMaxCachedSizes = 64;

std::string Describe(FT_Error err) {
    if (err == FT_Err_Cannot_Open_Resource) return "missing or unreadable";
    if (err == FT_Err_Unknown_File_Format) return "not a font file";
    if (const char* s = FT_Error_String(err)) return s;
    return "FreeType error " + std::to_string(err);
}

// Decodes the code point starting at s[i] and moves i past it. A malformed sequence yields the
// replacement character and resumes at the first byte that cannot belong to it.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t cp = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, least = 0x10000;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size()) return kReplacement;
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (b & 0x3F);
        ++i;
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

struct Glyph {
    int left = 0, top = 0; // bitmap corner relative to the pen on the baseline, y up
    int width = 0, height = 0;
    int cells = 1;
    std::vector<uint8_t> coverage; // width × height, 0..255
    std::vector<RowSpan> ink;      // one per row: where its coverage starts and ends
};

struct SizeMetrics {
    int cell = 1;   // pixels of a half-width cell
    int ascent = 0; // pixels from the top of the text to the baseline
};

// The glyphs of one pixel size, both styles.
struct SizeCache {
    SizeMetrics metrics;
    std::unordered_map<uint32_t, Glyph> glyphs; // code point, italic in bit 31
    size_t bytes = 0;
    uint64_t lastUse = 0;
};

size_t CostOf(const Glyph& g) {
    return sizeof(Glyph) + g.coverage.size() + g.ink.size() * sizeof(RowSpan);
}

// A pixel's three channels in 16-bit lanes, so that one sum of products blends all three.
constexpr uint64_t kLaneOnes = 0x0000'0001'0001'0001;
constexpr uint64_t kLaneLow8 = 0x0000'00FF'00FF'00FF;

inline uint64_t Lanes(uint32_t rgb) {
    return (rgb & 0xFFu) | (uint64_t{rgb & 0xFF00u} << 8) | (uint64_t{rgb & 0xFF0000u} << 16);
}

inline uint32_t FromLanes(uint64_t lanes) {
    return static_cast<uint32_t>((lanes & 0xFFu) | ((lanes >> 8) & 0xFF00u) |
                                 ((lanes >> 16) & 0xFF0000u));
}

// Each channel becomes d + (c − d) × a / 255 with the quotient taken towards zero. Rounding up
// where the colour is darker than the pixel (by 254) turns that into one unsigned sum of
// products below 65536 per lane, and for those n / 255 is (n + 1 + n / 256) / 256: no divide,
// and no carry from one lane into the next.
inline uint32_t BlendPixel(uint32_t pixel, uint64_t colour, uint32_t a) {
    const uint64_t d = Lanes(pixel);
    // Lane by lane 0x8000 + d − c − 1, whose top bit says c < d.
    const uint64_t darker = (((d | (kLaneOnes << 15)) - colour - kLaneOnes) >> 15) & kLaneOnes;
    const uint64_t n = d * (255 - a) + colour * a + darker * 254;
    return FromLanes(((n + kLaneOnes + ((n >> 8) & kLaneLow8)) >> 8) & kLaneLow8);
}

// Positions are 64-bit: text may start anywhere a script puts it.
Rows Blend(Surface& dst, int64_t gx, int64_t gy, const Glyph& g, uint32_t rgb) {
    const int y0 = static_cast<int>(std::clamp<int64_t>(gy, 0, dst.Height()));
    const int y1 = static_cast<int>(std::clamp<int64_t>(gy + g.height, 0, dst.Height()));
    for (int y = y0; y < y1; ++y) {
        const RowSpan ink = g.ink[static_cast<size_t>(y - gy)];
        const int x0 = static_cast<int>(std::clamp<int64_t>(gx + ink.first, 0, dst.Width()));
        const int x1 = static_cast<int>(std::clamp<int64_t>(gx + ink.last, 0, dst.Width()));
        if (x0 >= x1) continue;
        const uint8_t* cov = g.coverage.data() + static_cast<size_t>(y - gy) * g.width;
        BlendCoverage(dst.Row(y) + x0, cov + (x0 - gx), x1 - x0, rgb);
    }
    return {y0, y1};
}

class FreeTypeFont final : public Font {
  public:
    FreeTypeFont(std::string_view bytes, std::shared_ptr<const void> holder,
                 const std::string& path, size_t cacheLimit)
        : file_(bytes), holder_(std::move(holder)), path_(path), limit_(cacheLimit) {
        FT_Library lib = nullptr;
        if (FT_Error err = FT_Init_FreeType(&lib))
            throw GameError("cannot start FreeType to open the font " + ShownPath(path) + ": " +
                            Describe(err));
        library_.reset(lib);
        if (FT_Error err = FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(file_.data()),
                                              static_cast<FT_Long>(file_.size()), 0, &face_))
            throw GameError("cannot open font file " + ShownPath(path) + ": " + Describe(err));
        if (!FT_IS_SCALABLE(face_))
            throw GameError("font file " + ShownPath(path) + " has no outlines to scale");
        if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE))
            throw GameError("font file " + ShownPath(path) + " has no Unicode character map");
        sizes_.reserve(kMaxCachedSizes + 1);
    }

    Rows Draw(Surface& dst, int x, int y, std::string_view text, uint32_t rgb, double points,
              bool italic) override {
        const FT_F26Dot6 size = SizeOf(points);
        if (size <= 0) return {};
        SizeCache& c = CacheFor(size);
        const int64_t baseline = int64_t{y} + c.metrics.ascent;
        int64_t pen = x;
        Rows drawn{dst.Height(), 0};
        for (size_t i = 0; i < text.size();) {
            // No glyph reaches an em left of its pen: the rest of the text is off the picture.
            if (pen - 2 * c.metrics.cell > dst.Width()) break;
            const Glyph& g = GlyphIn(c, size, DecodeUtf8(text, i), italic);
            if (!g.coverage.empty()) {
                const Rows rows = Blend(dst, pen + g.left, baseline - g.top, g, rgb);
                drawn = {std::min(drawn.first, rows.first), std::max(drawn.last, rows.last)};
            }
            pen += g.cells * c.metrics.cell;
        }
        return drawn;
    }

    int TextWidth(std::string_view text, double points) override {
        const FT_F26Dot6 size = SizeOf(points);
        if (size <= 0) return 0;
        SizeCache& c = CacheFor(size);
        int cells = 0;
        for (size_t i = 0; i < text.size();)
            cells += GlyphIn(c, size, DecodeUtf8(text, i), false).cells;
        return cells * c.metrics.cell;
    }

    size_t CacheBytes() const override { return bytes_; }

  private:
    struct LibraryDone {
        void operator()(FT_Library lib) const { FT_Done_FreeType(lib); } // frees the face too
    };

    static FT_F26Dot6 SizeOf(double points) {
        if (!(points > 0)) return 0;
        return static_cast<FT_F26Dot6>(std::lround(std::min(points, kMaxPoints) * 64));
    }

    void SetSize(FT_F26Dot6 size) {
        if (size == currentSize_) return;
        if (FT_Error err = FT_Set_Char_Size(face_, 0, size, kDpi, kDpi))
            throw GameError("font " + ShownPath(path_) + " cannot be set to " +
                            std::to_string(size / 64.0) + " points: " + Describe(err));
        currentSize_ = size;
    }

    SizeMetrics Measure(FT_F26Dot6 size) {
        SetSize(size);
        SizeMetrics m;
        m.ascent = static_cast<int>((face_->size->metrics.ascender + 32) >> 6);
        const FT_UInt zero = FT_Get_Char_Index(face_, '0');
        if (zero != 0 && FT_Load_Glyph(face_, zero, FT_LOAD_NO_BITMAP) == 0)
            m.cell = std::max(1, static_cast<int>((face_->glyph->advance.x + 32) >> 6));
        else
            m.cell = std::max(1, static_cast<int>((face_->size->metrics.x_ppem + 1) / 2));
        return m;
    }

    SizeCache& CacheFor(FT_F26Dot6 size) {
        auto it = sizes_.find(size);
        if (it == sizes_.end()) {
            SizeCache fresh;
            fresh.metrics = Measure(size);
            it = sizes_.emplace(size, std::move(fresh)).first;
            while (sizes_.size() > kMaxCachedSizes && DropLeastRecent(it->second)) {
            }
        }
        it->second.lastUse = ++clock_;
        return it->second;
    }

    const Glyph& GlyphIn(SizeCache& c, FT_F26Dot6 size, char32_t cp, bool italic) {
        const uint32_t key = static_cast<uint32_t>(cp) | (uint32_t{italic} << 31);
        if (auto it = c.glyphs.find(key); it != c.glyphs.end()) return it->second;
        Glyph g = Render(cp, size, italic, c.metrics.cell);
        const size_t cost = CostOf(g);
        while (bytes_ + cost > limit_ && DropLeastRecent(c)) {
        }
        // The size in use alone is over the limit: start it afresh. No glyph of it is held
        // across this call.
        if (bytes_ + cost > limit_) {
            bytes_ -= c.bytes;
            c.bytes = 0;
            c.glyphs.clear();
        }
        c.bytes += cost;
        bytes_ += cost;
        return c.glyphs.emplace(key, std::move(g)).first->second;
    }

    // Forgets the least recently used size other than `keep`; false when there is none.
    bool DropLeastRecent(const SizeCache& keep) {
        auto lru = sizes_.end();
        for (auto it = sizes_.begin(); it != sizes_.end(); ++it)
            if (&it->second != &keep &&
                (lru == sizes_.end() || it->second.lastUse < lru->second.lastUse))
                lru = it;
        if (lru == sizes_.end()) return false;
        bytes_ -= lru->second.bytes;
        sizes_.erase(lru);
        return true;
    }

    Glyph Render(char32_t cp, FT_F26Dot6 size, bool italic, int cell) {
        Glyph g;
        const FT_UInt index = FT_Get_Char_Index(face_, cp);
        if (index == 0) return g; // not in the font: an empty cell
        SetSize(size);
        if (FT_Load_Glyph(face_, index, FT_LOAD_NO_BITMAP)) return g;
        FT_GlyphSlot slot = face_->glyph;
        // Wide glyphs are judged by their own advance: the face is not marked fixed-pitch.
        g.cells = slot->advance.x * 2 > cell * 64 * 3 ? 2 : 1;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return g;
        if (italic) {
            FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return g;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.pitch < 0 || bm.width == 0 || bm.rows == 0)
            return g;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        for (int r = 0; r < g.height; ++r)
            std::copy_n(bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch, g.width,
                        g.coverage.begin() + static_cast<ptrdiff_t>(r) * g.width);
        // Gray levels run 0..num_grays-1; the blend expects full coverage at 255.
        if (bm.num_grays != 256)
            for (uint8_t& a : g.coverage) a = static_cast<uint8_t>(a * 255 / (bm.num_grays - 1));
        FindInk(g);
        return g;
    }

    // Most of a glyph's box is empty: each row remembers where its coverage starts and ends.
    static void FindInk(Glyph& g) {
        g.ink.assign(static_cast<size_t>(g.height), RowSpan{});
        for (int r = 0; r < g.height; ++r) {
            const uint8_t* row = g.coverage.data() + static_cast<size_t>(r) * g.width;
            int first = 0, last = g.width;
            while (first < last && row[first] == 0) ++first;
            while (last > first && row[last - 1] == 0) --last;
            g.ink[static_cast<size_t>(r)] = {static_cast<uint16_t>(first),
                                             static_cast<uint16_t>(last)};
        }
    }

    // The face reads its glyphs from here for as long as it lives; the holder keeps them.
    std::string_view file_;
    std::shared_ptr<const void> holder_;
    std::string path_;
    std::unique_ptr<FT_LibraryRec_, LibraryDone> library_;
    FT_Face face_ = nullptr;
    FT_F26Dot6 currentSize_ = 0;
    std::unordered_map<FT_F26Dot6, SizeCache> sizes_;
    size_t limit_;
    size_t bytes_ = 0; // coverage and records of every cached glyph
    uint64_t clock_ = 0;
};

} // namespace

void BlendCoverage(uint32_t* row, const uint8_t* coverage, int n, uint32_t rgb) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, two to a register in 16-bit lanes, the same sums as BlendPixel. A
    // colour with a fourth byte goes the scalar way, which keeps that byte only under full cover.
    if ((rgb >> 24) == 0) {
        const __m128i zero = _mm_setzero_si128(), low24 = _mm_set1_epi32(0xFFFFFF);
        const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(rgb)), zero);
        const __m128i full = _mm_set1_epi16(255), bias = _mm_set1_epi16(254);
        const __m128i one = _mm_set1_epi16(1);
        // Two pixels' lanes d blended by their lanes of cover a.
        auto blend = [&](__m128i d, __m128i a) {
            const __m128i darker = _mm_and_si128(_mm_cmpgt_epi16(d, c), bias);
            const __m128i sum = _mm_add_epi16(
                _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, a)), _mm_mullo_epi16(c, a)),
                darker);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(sum, one), _mm_srli_epi16(sum, 8)),
                                  8);
        };
        for (; i + 4 <= n; i += 4) {
            uint32_t four;
            std::memcpy(&four, coverage + i, sizeof four);
            if (four == 0) continue;
            __m128i* p = reinterpret_cast<__m128i*>(row + i);
            const __m128i was = _mm_loadu_si128(p);
            const __m128i d = _mm_and_si128(was, low24);
            // Each pixel's cover in all four of its lanes.
            const __m128i a16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);
            const __m128i a32 = _mm_unpacklo_epi16(a16, a16);
            const __m128i mixed =
                _mm_packus_epi16(blend(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(a32, a32)),
                                 blend(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(a32, a32)));
            // Pixels without cover keep all four bytes.
            const __m128i bare = _mm_cmpeq_epi32(a32, zero);
            _mm_storeu_si128(p,
                             _mm_or_si128(_mm_and_si128(bare, was), _mm_andnot_si128(bare, mixed)));
        }
    }
#endif
    const uint64_t colour = Lanes(rgb);
    for (; i < n; ++i) {
        const uint32_t a = coverage[i];
        if (a == 0) continue;
        row[i] = a == 255 ? rgb : BlendPixel(row[i], colour, a);
    }
}

std::unique_ptr<Font> Font::FromBytes(std::string_view bytes, std::shared_ptr<const void> holder,
                                      const std::string& name, size_t cacheLimit) {
    return std::make_unique<FreeTypeFont>(bytes, std::move(holder), name, cacheLimit);
}

} // namespace velnor
