// The animation table, the work sheets and drawing of entities and the map.
#include "anim.h"

#include "numbers.h"

#include <algorithm>

namespace velnor {

const AnimDef& GameAssets::Anim(int id) const {
    if (id < 0 || id >= kAnimRows)
        throw GameError("animation row " + std::to_string(id) + " is outside 0..100");
    return anims[static_cast<size_t>(id)];
}

namespace {

// Room in the cut-outs for whatever a w × h cell drawn enlarged `scale` times from the work
// sheets enlarged `zoom` times may read of them: a cell's own pixels, and one more column and
// row where the drawing starts inside a sheet pixel.
void ReserveCutOuts(Game& g, int w, int h) {
    const int64_t s = std::max(g.play.Scale, 1), zoom = std::max(g.assets.wkSheetZoom, 1);
    const int64_t count = ((w * s + zoom - 1) / zoom + 1) * ((h * s + zoom - 1) / zoom + 1);
    g.assets.cutMask.Reserve(static_cast<size_t>(count));
    g.assets.cutSprite.Reserve(static_cast<size_t>(count));
}

// Row id's cells ready to draw, when the work sheets are there and hold all of them.
void PrepareCells(Game& g, int id) {
    const AnimDef& r = g.assets.anims[static_cast<size_t>(id)];
    SpriteCells& cells = g.assets.cells[static_cast<size_t>(id)];
    cells.pixels.clear();
    cells.rows.clear();
    const TiledSheet &mask = g.assets.wkMsk, &sprite = g.assets.wkChip;
    if (r.w >= 1 && r.h >= 1) ReserveCutOuts(g, r.w, r.h);
    const bool onSheets = mask.Width() == sprite.Width() && mask.Height() == sprite.Height() &&
                          r.frames >= 1 && r.w >= 1 && r.h >= 1 && r.srcX >= 0 && r.srcY >= 0 &&
                          int64_t{r.srcX} + int64_t{r.frames} * r.w <= mask.Width() &&
                          r.srcY + r.h <= mask.Height();
    if (!onSheets) return;
    const size_t rows = static_cast<size_t>(r.h);
    cells.rows.resize(static_cast<size_t>(r.frames) * rows);
    const Rect whole{0, 0, r.w, r.h};
    // The spans first, to size the pixels exactly; then the pixels over them.
    auto cutOut = [&](int f) {
        const Rect cell{r.srcX + f * r.w, r.srcY, r.w, r.h};
        mask.Copy(cell, g.assets.cutMask);
        sprite.Copy(cell, g.assets.cutSprite);
        return cells.rows.data() + static_cast<size_t>(f) * rows;
    };
    uint32_t size = 0;
    for (int f = 0; f < r.frames; ++f)
        size = FindRowSpans(g.assets.cutMask, g.assets.cutSprite, whole, size, cutOut(f));
    cells.pixels.resize(size);
    for (int f = 0; f < r.frames; ++f)
        PackCell(g.assets.cutMask, g.assets.cutSprite, whole, cutOut(f), cells.pixels.data());
}

} // namespace

void DefineAnim(Game& g, int id, int delay, int frames, int w, int h, int srcX, int srcY) {
    g.Anim(id); // range check
    g.assets.anims[static_cast<size_t>(id)] = {delay, frames, w, h, srcX, srcY};
    PrepareCells(g, id);
}

void DefineAnimationTable(Game& g) {
    struct Row {
        int id, delay, frames, w, h, srcX, srcY;
    };
    static constexpr Row kRows[] = {
        {0, 100, 1, 1, 1, 0, 0},      {1, 7, 4, 32, 32, 0, 0},      {2, 7, 4, 16, 16, 40, 192},
        {6, 5, 5, 8, 8, 0, 192},      {7, 5, 4, 8, 8, 0, 200},      {8, 5, 5, 8, 8, 0, 208},
        {9, 3, 10, 32, 32, 0, 128},   {10, 3, 10, 32, 32, 0, 32},   {11, 3, 10, 32, 32, 0, 64},
        {12, 3, 10, 32, 32, 0, 96},   {13, 2, 11, 64, 64, 0, 224},  {14, 3, 2, 8, 8, 40, 208},
        {15, 3, 4, 16, 16, 0, 288},   {16, 4, 4, 16, 16, 64, 288},  {17, 1, 4, 32, 32, 0, 304},
        {18, 1, 1, 16, 16, 128, 288}, {19, 1, 1, 16, 16, 144, 288}, {20, 1, 1, 16, 16, 160, 288},
        {21, 1, 1, 16, 16, 176, 288}, {22, 1, 1, 16, 16, 192, 288}, {23, 1, 1, 16, 16, 208, 288},
        {24, 1, 1, 16, 16, 224, 288}, {25, 1, 1, 16, 16, 240, 288}, {26, 1, 1, 80, 48, 0, 337},
        {27, 1, 4, 32, 32, 0, 384},   {28, 1, 4, 32, 32, 0, 416},   {29, 1, 4, 32, 32, 128, 416},
        {30, 1, 5, 32, 32, 0, 448},   {31, 1, 1, 32, 64, 0, 512},   {32, 1, 1, 32, 64, 32, 512},
        {33, 1, 1, 64, 32, 64, 512},  {34, 1, 1, 64, 32, 64, 544},  {35, 1, 1, 96, 64, 0, 576},
        {36, 1, 1, 128, 96, 0, 640},  {37, 2, 6, 8, 8, 0, 216},     {38, 1, 1, 256, 256, 0, 768},
        {78, 10, 11, 5, 7, 320, 0},   {79, 1, 1, 34, 16, 376, 0},   {86, 1, 1, 256, 48, 928, 0},
        {87, 1, 4, 16, 21, 256, 160}, {88, 1, 4, 16, 16, 192, 160}, {89, 1, 4, 16, 16, 128, 160},
        {90, 0, 1, 16, 16, 240, 176}, {91, 0, 1, 32, 16, 208, 176}, {92, 0, 1, 32, 16, 72, 184},
        {93, 0, 1, 32, 16, 72, 176},  {94, 0, 1, 3, 16, 64, 176},   {95, 2, 2, 32, 64, 104, 176},
        {96, 2, 2, 32, 32, 136, 176}, {97, 0, 1, 5, 16, 67, 176},   {98, 2, 4, 16, 32, 256, 0},
        {99, 2, 4, 16, 32, 192, 0},   {100, 2, 4, 16, 32, 128, 0},
    };
    static_assert(std::size(kRows) == 53);
    for (const Row& r : kRows) DefineAnim(g, r.id, r.delay, r.frames, r.w, r.h, r.srcX, r.srcY);
}

void PrepareWorkSheets(Game& g) {
    g.assets.wkSheetZoom = g.play.Is640 ? 2 : 1;
    auto prepare = [](TiledSheet& work, const Surface& sheet) {
        // The stretch is one to one: each band takes the same rows of the sheet.
        work.Build(1280, 1024, kWhite, [&sheet](Surface& band, int top) {
            const int rows = band.Height();
            StretchBlt(band, {0, 0, 1280, rows}, sheet, {0, top, 1280, rows}, Rop::SrcAnd);
        });
    };
    prepare(g.assets.wkChip, g.assets.chip);
    prepare(g.assets.wkMsk, g.assets.msk);
    for (int id = 0; id < kAnimRows; ++id) PrepareCells(g, id);
}

namespace {

// What a w × h copy from (sx, sy) of the work sheets enlarged `zoom` times to (x, y) of the form
// reads of them, cut out into g's cut-outs, with the copy clipped as against the sheets and
// moved onto the cut-outs; false when nothing is left to draw.
bool CutOutOfSheets(Game& g, int& x, int& y, int& w, int& h, int& sx, int& sy, int zoom) {
    const int z = std::max(zoom, 1);
    const Surface& form = g.assets.canvas.surface;
    if (!ClipCopy(x, y, w, h, sx, sy, form.Width(), form.Height(), g.assets.wkMsk.Width() * z,
                  g.assets.wkMsk.Height() * z))
        return false;
    const int left = sx / z, top = sy / z;
    const Rect cut{left, top, (sx + w - 1) / z - left + 1, (sy + h - 1) / z - top + 1};
    g.assets.wkMsk.Copy(cut, g.assets.cutMask);
    g.assets.wkChip.Copy(cut, g.assets.cutSprite);
    sx -= left * z;
    sy -= top * z;
    return true;
}

// Entity e's current cell through its mask to (x, y) of the form: from the row's prepared cells
// when its frame is one of them and the sheets are drawn at their own size or doubled.
void DrawThroughMask(Game& g, const Entity& e, const AnimDef& r, int x, int y) {
    const int s = g.play.Scale, zoom = g.assets.wkSheetZoom;
    const SpriteCells& cells = g.assets.cells[static_cast<size_t>(e.anim)];
    if (!cells.rows.empty() && e.frame >= 1 && e.frame <= r.frames && s == zoom && zoom <= 2) {
        const size_t frame = static_cast<size_t>(e.frame - 1), rows = static_cast<size_t>(r.h);
        SpanMaskedBlt(g.assets.canvas.surface, x, y, cells.pixels.data(), r.w, r.h, zoom,
                      cells.rows.data() + frame * rows);
        return;
    }
    int w = r.w * s, h = r.h * s, sx = ((e.frame - 1) * r.w + r.srcX) * s, sy = r.srcY * s;
    if (CutOutOfSheets(g, x, y, w, h, sx, sy, zoom))
        ZoomMaskedBlt(g.assets.canvas.surface, x, y, w, h, g.assets.cutMask, g.assets.cutSprite,
                      zoom, sx, sy);
}

} // namespace

void DrawEntity(Game& g, int k) {
    Entity& e = g.Slot(k);
    const AnimDef& r = g.Anim(e.anim);
    if (g.Presented()) {
        int s = g.play.Scale;
        int x = CLng(e.x / 10 * s), y = CLng(e.y / 10 * s);
        g.assets.canvas.MarkRows(y, r.h * s);
        if (e.flash >= 1) {
            int w = r.w * s, h = r.h * s;
            int sx = ((e.frame - 1) * r.w + r.srcX) * s, sy = r.srcY * s;
            Surface& form = g.assets.canvas.surface;
            const int zoom = g.assets.wkSheetZoom;
            // A white silhouette, and the sprite over it.
            if (CutOutOfSheets(g, x, y, w, h, sx, sy, zoom)) {
                ZoomBlt(form, x, y, w, h, g.assets.cutMask, zoom, sx, sy, Rop::MergePaint);
                ZoomBlt(form, x, y, w, h, g.assets.cutSprite, zoom, sx, sy, Rop::SrcPaint);
            }
            e.flash = -5;
        } else {
            DrawThroughMask(g, e, r, x, y);
            if (e.flash < 0) e.flash += 1;
        }
    }
    e.tick += 1;
    if (e.tick > r.delay) {
        e.frame += 1;
        e.tick = 1;
        if (e.frame > r.frames) e.frame = e.animLoop ? 1 : e.frame - 1;
    }
}

void DrawMap(Game& g) {
    if (g.Presented()) {
        if (g.play.Is640)
            g.assets.wkPicture.Cover(g.assets.canvas, 640, 480, g.assets.wkPictureZoom,
                                     CLng(static_cast<double>(g.play.ScrollPos) * g.play.Scale));
        else
            g.assets.wkPicture.Cover(g.assets.canvas, 320, 240, g.assets.wkPictureZoom,
                                     CLng(g.play.ScrollPos));
    }
    if (g.play.ScrollPos > 0) g.play.ScrollPos = CSng(g.play.ScrollPos - g.play.ScrollSpeed);
}

} // namespace velnor
