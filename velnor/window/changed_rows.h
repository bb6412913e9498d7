// Bringing a shown picture up to date: only the rows that changed are copied, and the caller
// learns which rows to enlarge and send to the display.
#pragma once

#include "core/surface.h"

#include <cstddef>
#include <cstdint>

namespace velnor {

// Copies the rows of the w×h pixels at picture (pitch pixels a row) that differ from those at
// shown (shownPitch pixels a row) into shown; with all, every row. Returns the rows copied.
Rows CopyChangedRows(const uint32_t* picture, size_t pitch, uint32_t* shown, size_t shownPitch,
                     int w, int h, bool all);

// The w×h pixels at picture (pitch pixels a row) to target (targetPitch pixels a row), each
// pixel a zoom×zoom block.
void EnlargeRows(const uint32_t* picture, size_t pitch, int w, int h, uint32_t* target,
                 size_t targetPitch, int zoom);

} // namespace velnor
