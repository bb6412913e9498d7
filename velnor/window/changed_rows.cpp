// Bringing a shown picture up to date: only the rows that changed are copied, and the caller
// learns which rows to enlarge and send to the display.
#include "window/changed_rows.h"

#include <algorithm>
#include <cstring>

namespace velnor {

Rows CopyChangedRows(const uint32_t* picture, size_t pitch, uint32_t* shown, size_t shownPitch,
                     int w, int h, bool all, const RowsDrawn& drawn) {
    const size_t bytes = static_cast<size_t>(w) * sizeof *picture;
    Rows changed{h, 0};
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = picture + static_cast<size_t>(y) * pitch;
        uint32_t* to = shown + static_cast<size_t>(y) * shownPitch;
        if (!all && (!drawn.May(y) || std::memcmp(row, to, bytes) == 0)) continue;
        std::memcpy(to, row, bytes);
        changed.first = std::min(changed.first, y);
        changed.last = y + 1;
    }
    if (changed.Empty()) return {};
    return changed;
}

void EnlargeRows(const uint32_t* picture, size_t pitch, int w, int h, uint32_t* target,
                 size_t targetPitch, int zoom) {
    const size_t bytes = static_cast<size_t>(w) * zoom * sizeof *picture;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = picture + static_cast<size_t>(y) * pitch;
        uint32_t* to = target + static_cast<size_t>(y) * zoom * targetPitch;
        if (zoom == 1) {
            std::memcpy(to, row, bytes);
            continue;
        }
        if (zoom == 2) {
            // Both rows from the picture's row, which is in the cache: quicker than copying
            // the first into the second.
            DoublePixels(to, row, w);
            DoublePixels(to + targetPitch, row, w);
            continue;
        }
        for (int x = 0; x < w; ++x) std::fill_n(to + static_cast<size_t>(x) * zoom, zoom, row[x]);
        for (int k = 1; k < zoom; ++k) std::memcpy(to + k * targetPitch, to, bytes);
    }
}

} // namespace velnor
