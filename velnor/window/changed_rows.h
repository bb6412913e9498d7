// Bringing a shown picture up to date: only the rows that changed are copied, and the caller
// learns which rows to enlarge and send to the display.
#pragma once

#include "pixels/surface.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace velnor {

// The rows of a picture that may differ from the copy shown: those whose mark (one for each
// row of the picture, as the form marks its surface) is above the last mark when the copy was
// brought up to date. Without marks, every row may.
struct RowsDrawn {
    std::span<const uint64_t> marks;
    uint64_t since = 0;

    bool May(int y) const { return marks.empty() || marks[static_cast<size_t>(y)] > since; }
};

// Copies the rows of the w×h pixels at picture (pitch pixels a row) that differ from those at
// shown (shownPitch pixels a row) into shown, looking only at those `drawn` says may; with
// all, every row. Returns the rows copied.
Rows CopyChangedRows(const uint32_t* picture, size_t pitch, uint32_t* shown, size_t shownPitch,
                     int w, int h, bool all, const RowsDrawn& drawn = {});

// The w×h pixels at picture (pitch pixels a row) to target (targetPitch pixels a row), each
// pixel a zoom×zoom block.
void EnlargeRows(const uint32_t* picture, size_t pitch, int w, int h, uint32_t* target,
                 size_t targetPitch, int zoom);

} // namespace velnor
