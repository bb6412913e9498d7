// The entity kinds by name. What each kind does is the game layer's table of kinds.
#pragma once

#include <cstdint>

namespace velnor {

constexpr int32_t kKindOnePass = -1;          // frees itself in its first update
constexpr int32_t kKindShip = 0;              // the player ship (also anything spawned as 0)
constexpr int32_t kKindPlayerShot = 1;        // shots and arrows of the ship
constexpr int32_t kKindDrifter = 2;           // drifts and fires its gun
constexpr int32_t kKindSparkEmitter = 3;      // hit sparks and debris
constexpr int32_t kKindParticle = 4;          // one particle of an emitter
constexpr int32_t kKindLightningSpark = 5;    // zigzag spark of an arrow's hit
constexpr int32_t kKindImpactRing = 6;        // the ring an arrow leaves on its target
constexpr int32_t kKindExplosionEmitter = 7;  // what every dead entity becomes
constexpr int32_t kKindLightningFlash = 8;    // the crackle of a kill or of a hit on the ship
constexpr int32_t kKindMover = 9;             // straight movers, every enemy shot
constexpr int32_t kKindWaveGenerator = 10;    // stage 1's endless waves
constexpr int32_t kKindMultiplierLabel = 11;  // "x37" over a kill
constexpr int32_t kKindDropper = 12;          // small enemy that drops in and turns back
constexpr int32_t kKindGun = 13;              // a gun riding on an enemy
constexpr int32_t kKindTitleMenu = 14;        // title, menu, options, closing message
constexpr int32_t kKindGameOver = 15;         // "G A M E   O V E R"
constexpr int32_t kKindSceneryGenerator = 16; // drifting scenery
constexpr int32_t kKindDescent = 17;          // large enemy that brakes and retreats
constexpr int32_t kKindRingTurretA = 18;      // ring turrets, two patterns
constexpr int32_t kKindRingTurretB = 19;
constexpr int32_t kKindBeam = 20;              // the sword's charge beam, head and segments
constexpr int32_t kKindLightningBolt = 21;     // bolt of the sword charge and the beam
constexpr int32_t kKindExpandingRing = 22;     // rings of the ship's destruction
constexpr int32_t kKindSelectionCursor = 23;   // the loadout selection box
constexpr int32_t kKindBlastRing = 24;         // ring of a large enemy's destruction
constexpr int32_t kKindDefinitionSpawner = 25; // spawns children from text definitions
constexpr int32_t kKindSimpleLabel = 36;       // multiplier label as sprite glyphs
constexpr int32_t kKindGlyph = 37;             // one glyph of a simple label

} // namespace velnor
