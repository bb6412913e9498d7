// Packing pictures in strips, and the map's ring of unpacked strips.
#include "packed_picture.h"

#include "common/errors.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <span>

namespace velnor {

namespace {

// Each byte is predicted from its left (a), upper (u) and upper-left (ul) neighbours: the one
// of a and u on the far side of an edge that ul lies on, else the plane through all three.
inline uint8_t Predict(uint8_t a, uint8_t u, uint8_t ul) {
    return static_cast<uint8_t>(std::clamp(a + u - ul, int{std::min(a, u)}, int{std::max(a, u)}));
}

// Plane p of a strip n rows tall and w wide, row r.
template <typename Byte> inline Byte* PlaneRow(Byte* planes, int p, int r, int n, int w) {
    return planes + (static_cast<size_t>(p) * n + r) * w;
}

// Rows [0, n) of `rows` (pitch `pitch`) as planes of bytes: green, red and blue less green,
// and the top byte when there are four.
void SplitPlanes(const uint32_t* rows, size_t pitch, int n, int w, int planes, uint8_t* out) {
    for (int r = 0; r < n; ++r) {
        const uint32_t* px = rows + r * pitch;
        uint8_t* g = PlaneRow(out, 0, r, n, w);
        uint8_t* red = PlaneRow(out, 1, r, n, w);
        uint8_t* blue = PlaneRow(out, 2, r, n, w);
        for (int x = 0; x < w; ++x) {
            const uint32_t v = px[x];
            const auto green = static_cast<uint8_t>(v >> 8);
            g[x] = green;
            red[x] = static_cast<uint8_t>((v >> 16) - green);
            blue[x] = static_cast<uint8_t>(v - green);
        }
        if (planes == 4) {
            uint8_t* top = PlaneRow(out, 3, r, n, w);
            for (int x = 0; x < w; ++x) top[x] = static_cast<uint8_t>(px[x] >> 24);
        }
    }
}

void JoinPlanes(const uint8_t* in, int n, int w, int planes, uint32_t* rows, size_t pitch) {
    for (int r = 0; r < n; ++r) {
        const uint8_t* g = PlaneRow(in, 0, r, n, w);
        const uint8_t* red = PlaneRow(in, 1, r, n, w);
        const uint8_t* blue = PlaneRow(in, 2, r, n, w);
        uint32_t* px = rows + r * pitch;
        for (int x = 0; x < w; ++x) {
            const uint32_t green = g[x];
            px[x] = ((red[x] + green) & 0xFF) << 16 | green << 8 | ((blue[x] + green) & 0xFF);
        }
        if (planes == 4) {
            const uint8_t* top = PlaneRow(in, 3, r, n, w);
            for (int x = 0; x < w; ++x) px[x] |= uint32_t{top[x]} << 24;
        }
    }
}

// What the prediction of each byte of the planes misses.
void ToResiduals(const uint8_t* in, uint8_t* out, int n, int w, int planes) {
    for (int p = 0; p < planes; ++p) {
        const uint8_t* row = PlaneRow(in, p, 0, n, w);
        uint8_t* miss = PlaneRow(out, p, 0, n, w);
        miss[0] = row[0];
        for (int x = 1; x < w; ++x) miss[x] = static_cast<uint8_t>(row[x] - row[x - 1]);
        for (int r = 1; r < n; ++r) {
            row += w;
            miss += w;
            const uint8_t* up = row - w;
            // Column 0 has neither a left nor an upper-left neighbour: both count as 0.
            miss[0] = static_cast<uint8_t>(row[0] - Predict(0, up[0], 0));
            for (int x = 1; x < w; ++x)
                miss[x] = static_cast<uint8_t>(row[x] - Predict(row[x - 1], up[x], up[x - 1]));
        }
    }
}

// The planes back from their residuals, in place. Each byte waits for its left neighbour, so
// the planes go side by side, each a chain of its own.
template <int kPlanes> void FromResiduals(uint8_t* planes, int n, int w) {
    const size_t plane = static_cast<size_t>(n) * w;
    for (int p = 0; p < kPlanes; ++p) {
        uint8_t* row = planes + p * plane;
        for (int x = 1; x < w; ++x) row[x] = static_cast<uint8_t>(row[x] + row[x - 1]);
    }
    for (int r = 1; r < n; ++r) {
        uint8_t* row = planes + static_cast<size_t>(r) * w;
        std::array<uint8_t, kPlanes> left;
        for (int p = 0; p < kPlanes; ++p) {
            uint8_t* b = row + p * plane;
            left[p] = b[0] = static_cast<uint8_t>(b[0] + Predict(0, b[-w], 0));
        }
        for (int x = 1; x < w; ++x)
            for (int p = 0; p < kPlanes; ++p) {
                uint8_t* b = row + p * plane + x;
                left[p] = *b = static_cast<uint8_t>(*b + Predict(left[p], b[-w], b[-w - 1]));
            }
    }
}

void CheckZlib(int result) {
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    if (result != Z_OK) throw GameError("cannot pack a picture: compression failed");
}

} // namespace

PackedPicture::PackedPicture(const Surface& s) : width_(s.Width()), height_(s.Height()) {
    // The game's pictures have no top byte: then only three planes are kept.
    planes_ = std::any_of(s.Pixels().begin(), s.Pixels().end(), [](uint32_t v) { return v >> 24; })
                  ? 4
                  : 3;
    z_stream z{};
    CheckZlib(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_RLE));
    struct End {
        z_stream& z;
        ~End() { deflateEnd(&z); }
    } end{z};
    std::vector<uint8_t> planes(static_cast<size_t>(planes_) * kStripRows * width_);
    std::vector<uint8_t> residuals(planes.size());
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(planes.size())));
    starts_.reserve(Strips() + 1);
    for (int strip = 0; strip < Strips(); ++strip) {
        const int n = StripRows(strip);
        SplitPlanes(s.Row(strip * kStripRows), s.Width(), n, width_, planes_, planes.data());
        ToResiduals(planes.data(), residuals.data(), n, width_, planes_);
        CheckZlib(deflateReset(&z));
        z.next_in = residuals.data();
        z.avail_in = static_cast<uInt>(static_cast<size_t>(planes_) * n * width_);
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END)
            throw GameError("cannot pack a picture: compression failed");
        starts_.push_back(static_cast<uint32_t>(bytes_.size()));
        bytes_.insert(bytes_.end(), out.data(), z.next_out);
    }
    starts_.push_back(static_cast<uint32_t>(bytes_.size()));
    bytes_.shrink_to_fit();
}

Surface PackedPicture::Unpack() const {
    Surface s(width_, height_);
    StripUnpacker unpacker(width_);
    for (int strip = 0; strip < Strips(); ++strip)
        unpacker.Unpack(*this, strip, s, strip * kStripRows);
    return s;
}

struct StripUnpacker::Stream {
    z_stream z{};
    Stream() { CheckZlib(inflateInit2(&z, -MAX_WBITS)); }
    ~Stream() { inflateEnd(&z); }
};

StripUnpacker::StripUnpacker(int maxWidth)
    : stream_(std::make_unique<Stream>()),
      buffer_(static_cast<size_t>(4) * PackedPicture::kStripRows * maxWidth) {}

StripUnpacker::~StripUnpacker() = default;

void StripUnpacker::Unpack(const PackedPicture& p, int strip, Surface& out, int row) {
    const int n = p.StripRows(strip), w = p.width_;
    if (p.starts_.empty()) {
        for (int r = row; r < row + n; ++r) std::fill_n(out.Row(r), w, kBlack);
        return;
    }
    const size_t size = static_cast<size_t>(p.planes_) * n * w;
    z_stream& z = stream_->z;
    inflateReset(&z);
    z.next_in = const_cast<uint8_t*>(p.bytes_.data() + p.starts_[strip]);
    z.avail_in = p.starts_[strip + 1] - p.starts_[strip];
    z.next_out = buffer_.data();
    z.avail_out = static_cast<uInt>(std::min(size, buffer_.size()));
    // In one call and to the end, inflate keeps no window and so takes no memory.
    if (inflate(&z, Z_FINISH) != Z_STREAM_END || z.total_out != size)
        throw GameError("a packed picture is damaged");
    if (p.planes_ == 4)
        FromResiduals<4>(buffer_.data(), n, w);
    else
        FromResiduals<3>(buffer_.data(), n, w);
    JoinPlanes(buffer_.data(), n, w, p.planes_, out.Row(row), static_cast<size_t>(out.Width()));
}

void MapPicture::Show(std::shared_ptr<const PackedPicture> picture, int width, int height,
                      int contentRows, int rowsShown) {
    picture_ = std::move(picture);
    width_ = width;
    height_ = height;
    contentRows_ = std::min(contentRows, picture_->Height());
    // Room for the strips a copy spans and one more, so that the scroll unpacks each strip once.
    constexpr int k = PackedPicture::kStripRows;
    const int strips = std::min((height + k - 1) / k, (rowsShown + k - 1) / k + 1);
    ring_.Resize(width, strips * k, kBlack);
    held_.assign(strips, -1);
    covered_.reset();
    unpacker_ = std::make_unique<StripUnpacker>(picture_->Width());
}

int MapPicture::RingRow(int row) {
    constexpr int k = PackedPicture::kStripRows;
    const int strip = row / k, place = strip % static_cast<int>(held_.size());
    if (held_[place] != strip) {
        int blackFrom = strip * k;
        if (blackFrom < contentRows_) {
            unpacker_->Unpack(*picture_, strip, ring_, place * k);
            blackFrom = contentRows_;
        }
        for (int r = blackFrom; r < (strip + 1) * k; ++r)
            std::fill_n(ring_.Row(place * k + r % k), width_, kBlack);
        held_[place] = strip;
    }
    return place * k + row % k;
}

void MapPicture::Draw(Surface& dst, int x, int y, int w, int h, int zoom, int sx, int sy) {
    const int z = std::max(zoom, 1);
    if (!ClipCopy(x, y, w, h, sx, sy, dst.Width(), dst.Height(), width_ * z, height_ * z)) return;
    // From the ring in one copy as far as the strips lie one below the other there, that is up
    // to the end of the ring.
    constexpr int k = PackedPicture::kStripRows;
    const int places = static_cast<int>(held_.size());
    for (int r = 0; r < h;) {
        const int row = (sy + r) / z, from = RingRow(row) * z + (sy + r) % z;
        int strip = row / k;
        while ((strip + 1) * k * z < sy + h && (strip + 1) % places != 0) RingRow(++strip * k);
        const int n = std::min(h - r, (strip + 1) * k * z - (sy + r));
        ZoomBlt(dst, x, y + r, w, n, ring_, z, sx, from);
        r += n;
    }
}

void MapPicture::Cover(Canvas& form, int w, int h, int zoom, int sy) {
    Surface& dst = form.surface;
    const Covering copy{dst.Pixels().data(), dst.Width(), dst.Height(), w, h, zoom, sy};
    const std::span<const uint64_t> marks = form.RowMarks();
    if (covered_ != copy || marks.size() != static_cast<size_t>(dst.Height())) {
        Draw(dst, 0, 0, w, h, zoom, 0, sy);
        form.MarkRows(0, h);
    } else {
        const int rows = std::min(h, dst.Height());
        for (int r = 0; r < rows;) {
            if (marks[static_cast<size_t>(r)] <= coveredMark_) {
                ++r;
                continue;
            }
            int n = 1;
            while (r + n < rows && marks[static_cast<size_t>(r + n)] > coveredMark_) ++n;
            Draw(dst, 0, r, w, n, zoom, 0, sy + r);
            form.MarkRows(r, n);
            r += n;
        }
    }
    covered_ = copy;
    coveredMark_ = form.LastMark();
}

} // namespace velnor
