// Bringing a shown picture up to date: only the rows that changed are copied, enlarged by a
// whole factor, and the caller learns which rows to send to the display.
#include "window/changed_rows.h"

#include <algorithm>
#include <cstring>

namespace velnor {

namespace {

// Whether the row shown at target (each pixel the first of its block) is the picture's row.
bool SameRow(const uint32_t* row, const uint32_t* target, int w, int zoom) {
    if (zoom == 1) return std::memcmp(row, target, static_cast<size_t>(w) * sizeof *row) == 0;
    uint32_t differ = 0;
    for (int x = 0; x < w; ++x) differ |= row[x] ^ target[static_cast<size_t>(x) * zoom];
    return differ == 0;
}

void CopyRow(const uint32_t* row, uint32_t* target, size_t targetPitch, int w, int zoom) {
    if (zoom == 1) {
        std::memcpy(target, row, static_cast<size_t>(w) * sizeof *row);
        return;
    }
    if (zoom == 2) {
        for (int x = 0; x < w; ++x) target[2 * x] = target[2 * x + 1] = row[x];
    } else {
        for (int x = 0; x < w; ++x)
            std::fill_n(target + static_cast<size_t>(x) * zoom, zoom, row[x]);
    }
    const size_t bytes = static_cast<size_t>(w) * zoom * sizeof *row;
    for (int k = 1; k < zoom; ++k) std::memcpy(target + k * targetPitch, target, bytes);
}

} // namespace

ChangedRowSpan CopyChangedRows(const uint32_t* picture, size_t pitch, int w, int h,
                               uint32_t* target, size_t targetPitch, int zoom, bool all) {
    ChangedRowSpan changed{h, 0};
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = picture + static_cast<size_t>(y) * pitch;
        uint32_t* to = target + static_cast<size_t>(y) * zoom * targetPitch;
        if (!all && SameRow(row, to, w, zoom)) continue;
        CopyRow(row, to, targetPitch, w, zoom);
        changed.first = std::min(changed.first, y);
        changed.last = y + 1;
    }
    if (changed.Empty()) return {};
    return changed;
}

} // namespace velnor
