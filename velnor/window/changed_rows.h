// Bringing a shown picture up to date: only the rows that changed are copied, enlarged by a
// whole factor, and the caller learns which rows to send to the display.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velnor {

// Rows first..last-1 of a picture; empty when first == last.
struct ChangedRowSpan {
    int first = 0, last = 0;
    bool Empty() const { return first >= last; }
};

// Copies the w×h pixels at picture (pitch pixels a row) to target (targetPitch pixels a row),
// each pixel a zoom×zoom block, but only the rows whose pixels differ from what target already
// shows there; with all, every row. Returns the picture rows that were copied.
ChangedRowSpan CopyChangedRows(const uint32_t* picture, size_t pitch, int w, int h,
                               uint32_t* target, size_t targetPitch, int zoom, bool all);

} // namespace velnor
