// The pictures the art generator produces: sprite and mask sheets, stage maps, backdrop.
#pragma once

#include "pixels/surface.h"

namespace art {

constexpr int kSheetW = 1280, kSheetH = 1024;

// Draws every cell of the animation table onto a black sprite sheet and a white mask sheet.
void PaintSheets(velnor::Surface& chip, velnor::Surface& msk);

velnor::Surface PaintTitleMap();     // 320 x 240
velnor::Surface PaintStageOneMap();  // 320 x 4000, its top 240 rows repeat its bottom 240
velnor::Surface PaintSelectionMap(); // 320 x 720, three pages
velnor::Surface PaintBackdrop();     // 640 x 480 with a 320 x 240 hole in the centre
// The desktop icon, size x size, drawn from the finished sheets; the top byte of each pixel is
// its opacity (SaveRgbaPng).
velnor::Surface PaintIcon(const velnor::Surface& chip, const velnor::Surface& msk, int size);
// The sizes of the icon theme's folders that the icon is drawn at.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

} // namespace art
