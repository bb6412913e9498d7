// Fuzz target: the definitions of a definition spawner (kind 25), placed by a stage line and
// fired for 150 passes; its children then live their own lives. A bad definition is skipped
// and reported; only a GameError may end the run.
#include "play_stage.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Byte 0 picks the launch choices and the input, byte 1 the spawner's period, firings and
// steps; the rest is its definitions, up to three separated by "|".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t p = data[1];
    const std::string spawner =
        "enemy,4000," + std::to_string(1 + (p & 15)) + ",0,0,0,0,0,0,0,25,0,1600,300,0,0," +
        std::to_string(static_cast<int>(p >> 4 & 3) * 40 - 60) + "," +
        std::to_string(static_cast<int>(p >> 6) * 20 - 30) + "," + std::to_string(p & 7) + ",0,";
    const std::string definitions(reinterpret_cast<const char*>(data) + 2, size - 2);
    velnor::PlayStage(data[0], "stage,01,4000,0.5\r\nplayer\r\n" + spawner + definitions + "\r\n",
                      150);
    return 0;
}
