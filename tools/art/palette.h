// The one palette of the generated art: sprites and maps take their named colours from here.
#pragma once

#include "paint.h"

#include <iterator>

namespace art::palette {

// Outlines and cast shadows.
inline const Rgb kInk{10, 8, 20};
inline const Rgb kWhite{255, 255, 255};

// Painted metals of ships and buildings: shadow, body and highlight.
struct Metal {
    Rgb dark, mid, light;
};
inline const Metal kShipHull{{26, 38, 84}, {132, 152, 204}, {244, 248, 255}};
inline const Metal kOlive{{28, 34, 22}, {104, 118, 78}, {206, 214, 166}};
inline const Metal kSteel{{26, 30, 44}, {98, 108, 134}, {212, 220, 236}};
inline const Metal kRust{{44, 18, 18}, {146, 62, 46}, {244, 176, 132}};
inline const Metal kPlum{{30, 16, 38}, {104, 58, 120}, {226, 178, 236}};

// Fire, from white heat down to embers, and the smoke it turns into.
inline const Rgb kFireWhite{255, 252, 232};
inline const Rgb kFireYellow{255, 222, 84};
inline const Rgb kFireOrange{255, 138, 30};
inline const Rgb kFireRed{212, 50, 22};
inline const Rgb kEmber{112, 26, 16};
inline const Rgb kSmokeDark{44, 38, 38};
inline const Rgb kSmokeMid{88, 80, 78};
inline const Rgb kSmokeLight{150, 142, 136};

// Heat 1 (or more) is white hot, 0.8 yellow, 0.6 orange, 0.4 red, 0.2 a dull ember, 0 smoke.
inline Rgb FireColour(float heat) {
    struct Stop {
        float heat;
        Rgb colour;
    };
    static const Stop kStops[] = {{0.0f, kSmokeDark},  {0.2f, kEmber},      {0.4f, kFireRed},
                                  {0.6f, kFireOrange}, {0.8f, kFireYellow}, {1.0f, kFireWhite}};
    if (heat <= 0) return kStops[0].colour;
    for (size_t i = 1; i < std::size(kStops); ++i)
        if (heat <= kStops[i].heat)
            return Mix(kStops[i - 1].colour, kStops[i].colour,
                       (heat - kStops[i - 1].heat) / (kStops[i].heat - kStops[i - 1].heat));
    return kFireWhite;
}

// Enemy fire: a near-black rim and hot magenta to violet cores, colours no terrain has and no
// player weapon uses (those are cyan, blue, green and gold).
struct ShotColours {
    Rgb rim, body, hot;
};
inline const ShotColours kShotPink{{14, 0, 12}, {255, 84, 204}, {255, 238, 252}};
inline const ShotColours kShotViolet{{10, 0, 18}, {214, 104, 255}, {250, 234, 255}};
inline const ShotColours kShotRose{{16, 0, 8}, {255, 72, 156}, {255, 230, 242}};

// Terrain of the stage map.
inline const Rgb kDeepSea{10, 38, 100};
inline const Rgb kSea{22, 84, 150};
inline const Rgb kShallows{52, 168, 178};
inline const Rgb kWaveLight{150, 214, 236};
inline const Rgb kFoam{236, 246, 250};
inline const Rgb kBeachLight{226, 210, 150};
inline const Rgb kBeachDark{196, 180, 126};
inline const Rgb kDuneShade{186, 150, 100};
inline const Rgb kDuneLight{222, 192, 134};
inline const Rgb kCraterFloor{112, 88, 62};
inline const Rgb kGrassDark{76, 124, 52};
inline const Rgb kGrassLight{112, 150, 64};

} // namespace art::palette
