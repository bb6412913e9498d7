// The animation table, the work sheets at drawing scale, and drawing entities and the map.
#pragma once

#include "game.h"

namespace velnor {

// Stores one row of the animation table (id 0..100).
void DefineAnim(Game& g, int id, int delay, int frames, int w, int h, int srcX, int srcY);
// Fills every row the game uses.
void DefineAnimationTable(Game& g);
// Work copies of the sprite and mask sheets (white, then the sheet stretched with AND), kept in
// tiles, and the cells of every row from them.
void PrepareWorkSheets(Game& g);
// Draws slot k through its mask on presented passes and always advances its animation.
void DrawEntity(Game& g, int k);
// Copies the visible map window on presented passes and always advances the scroll.
void DrawMap(Game& g);

} // namespace velnor
